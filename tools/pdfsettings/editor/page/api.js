// The editor's JSON interface. The token arrives once in the address of the
// first page load; it is moved into this tab's session storage and out of
// the address, and sent as a header with every call.
const tokenKey = 'pdfsettings-token';

export function takeTokenFromAddress() {
  const params = new URLSearchParams(window.location.search);
  const token = params.get('token');
  if (token) {
    sessionStorage.setItem(tokenKey, token);
    history.replaceState(null, '', '/' + window.location.hash);
  }
  return sessionStorage.getItem(tokenKey) !== null;
}

// Answers {status, body}; a failed connection answers status 0.
export async function call(method, path, body) {
  const init = { method, headers: { 'X-PDFSettings-Token': sessionStorage.getItem(tokenKey) || '' } };
  if (body !== undefined) {
    init.headers['Content-Type'] = 'application/json';
    init.body = JSON.stringify(body);
  }
  try {
    const response = await fetch(path, init);
    let answer = {};
    try { answer = await response.json(); } catch (e) { answer = { error: 'the answer is not JSON' }; }
    return { status: response.status, body: answer };
  } catch (e) {
    return { status: 0, body: { error: 'the editor does not answer (stopped?)' } };
  }
}
