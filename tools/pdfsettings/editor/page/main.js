// The editor's page: the catalogue at #/, one setting at #/edit/ID.
import { call, takeTokenFromAddress } from './api.js';
import { showCatalogue } from './catalogue.js';
import { element, showStatus } from './dom.js';
import { showEditor } from './form.js';

const view = document.getElementById('view');

function route() {
  showStatus('');
  const match = /^#\/edit\/([^/]+)$/.exec(window.location.hash);
  if (match) {
    showEditor(view, decodeURIComponent(match[1]));
  } else {
    showCatalogue(view);
  }
}

document.getElementById('quit').addEventListener('click', async () => {
  await call('POST', '/api/quit');
  view.replaceChildren(element('p', { class: 'notice', id: 'stopped' }, 'The editor has stopped; you can close this tab.'));
});

if (!takeTokenFromAddress()) {
  view.replaceChildren(element('p', { class: 'notice error' },
    'This page needs the address that pdfsettings edit printed, token included.'));
} else {
  window.addEventListener('hashchange', route);
  call('GET', '/api/catalogue').then((answer) => {
    if (answer.status === 200 && answer.body.initial && !window.location.hash) {
      window.location.hash = '#/edit/' + answer.body.initial;
    } else {
      route();
    }
  });
}
