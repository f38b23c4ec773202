// The catalogue page: every installed setting, searchable; open one, copy
// one into the user's folder, or make a new one from the defaults.
import { call } from './api.js';
import { element, showStatus } from './dom.js';

function showHideText(rows) {
  if (!rows) return '';
  const hidden = Object.keys(rows).filter((app) => rows[app] === 0);
  const shown = Object.keys(rows).filter((app) => rows[app] !== 0);
  const parts = [];
  if (hidden.length) parts.push('hidden in ' + hidden.join(', '));
  if (shown.length) parts.push('shown in ' + shown.join(', '));
  return parts.join('; ');
}

async function makeFile(path, body) {
  const answer = await call('POST', path, body);
  if (answer.status === 201) {
    window.location.hash = '#/edit/' + answer.body.id;
  } else {
    showStatus(answer.body.error, true);
  }
}

export async function showCatalogue(view) {
  const answer = await call('GET', '/api/catalogue');
  if (answer.status !== 200) {
    view.replaceChildren(element('p', { class: 'notice error' }, answer.body.error));
    return;
  }
  const entries = answer.body.entries;
  const search = element('input', { type: 'search', id: 'search', placeholder: 'Search names and paths' });
  const newName = element('input', { type: 'text', id: 'new-name', placeholder: 'Name of a new setting' });
  const newButton = element('button', { type: 'button', id: 'new-button' }, 'New from the defaults');
  newButton.addEventListener('click', () => makeFile('/api/new', { name: newName.value }));

  const body = element('tbody');
  for (const entry of entries) {
    const copyName = element('input', { type: 'text', class: 'copy-name', placeholder: 'Copy as' });
    const copy = element('button', { type: 'button', class: 'copy' }, 'Copy');
    copy.addEventListener('click', () => makeFile('/api/copy', { id: entry.id, name: copyName.value }));
    const open = element('button', { type: 'button', class: 'open' }, 'Open');
    open.addEventListener('click', () => { window.location.hash = '#/edit/' + entry.id; });
    const row = element('tr', { class: 'entry', 'data-name': entry.SettingsName },
      element('td', {}, element('strong', {}, entry.SettingsName),
        element('div', { class: 'path' }, entry.FullFilePath)),
      element('td', {}, entry.folder),
      element('td', {}, entry.ReadOnly ? 'read-only' : 'writable'),
      element('td', {}, entry.ModDate || ''),
      element('td', {}, showHideText(entry.ShowHide)),
      element('td', {}, open, ' ', copyName, copy));
    row.dataset.search = (entry.SettingsName + ' ' + entry.FullFilePath).toLowerCase();
    body.append(row);
  }
  search.addEventListener('input', () => {
    const wanted = search.value.toLowerCase();
    for (const row of body.children) row.hidden = !row.dataset.search.includes(wanted);
  });
  view.replaceChildren(
    element('div', { class: 'toolbar' }, search, newName, newButton),
    element('table', { id: 'catalogue' },
      element('thead', {}, element('tr', {},
        ...['Name', 'Folder', 'Access', 'Modified (UTC)', 'Show/hide', ''].map((h) => element('th', {}, h)))),
      body),
    element('p', { class: 'path' }, 'Your settings folder: ' + answer.body.userFolder));
}
