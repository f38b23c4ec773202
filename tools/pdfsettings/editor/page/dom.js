// Small helpers for building the pages: elements with attributes and
// children, and the status line in the header.
export function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (value === false || value === undefined || value === null) continue;
    node.setAttribute(name, value === true ? '' : value);
  }
  for (const child of children) node.append(child);
  return node;
}

export function showStatus(text, isError = false) {
  const status = document.getElementById('status');
  status.textContent = text || '';
  status.className = isError ? 'error' : '';
}
