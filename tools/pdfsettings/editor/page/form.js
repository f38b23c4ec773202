// The editor page of one setting, drawn from the standard schema: the keys
// in sections by subject with a bar to jump to each and a filter over all of
// them, a control per key as its type calls for (controls.js), the default
// beside it, the keys that differ from it marked, the component's findings
// beside the fields they concern as the user types, and Save off while there
// are findings.
import { call } from './api.js';
import { makeControl, same, valueText } from './controls.js';
import { element, showStatus } from './dom.js';

function topKey(path) {
  const match = /^[^.[]+/.exec(path);
  return match ? match[0] : path;
}

// The default beside a key; a long one folded away.
function defaultNote(value, present) {
  const prefix = present ? '' : 'not in the file; ';
  if (value === undefined) return element('div', { class: 'default' }, prefix + 'no default');
  const text = valueText(value);
  if (text.length <= 60) return element('div', { class: 'default' }, prefix + 'default: ' + text);
  return element('div', { class: 'default' }, prefix,
    element('details', {}, element('summary', {}, 'default'), element('pre', {}, JSON.stringify(value, null, 1))));
}

// The key path one level up: a.b -> a, a[2] -> a; null at the top.
function parentPath(path) {
  const match = /^(.+?)(\.[^.[\]]+|\[\d+\])$/.exec(path);
  return match ? match[1] : null;
}

export async function showEditor(view, id) {
  const answer = await call('GET', '/api/settings/' + encodeURIComponent(id));
  if (answer.status !== 200) {
    view.replaceChildren(element('p', { class: 'notice error' }, answer.body.error),
      element('p', {}, element('a', { href: '#/' }, 'Back to the catalogue')));
    return;
  }
  const doc = answer.body;
  const original = doc.settings;
  const fields = new Map();  // key -> {row, read, findingNode, info}
  // Where each key path's findings stand, nested members included.
  const ctx = { types: doc.types, slots: new Map() };
  const localProblems = new Map();
  let serverFindings = doc.findings;
  let pending = 0;
  let timer = null;

  const save = element('button', { type: 'button', id: 'save', disabled: true }, 'Save');
  const copyName = element('input', { type: 'text', id: 'copy-name', placeholder: 'Name of the copy' });
  const saveCopy = element('button', { type: 'button', id: 'save-copy' }, 'Save as a copy in my folder');
  const notice = element('div', { id: 'notice' });
  const generalFindings = element('ul', { id: 'findings' });

  // Only keys the user changed: a key the file does not have shows its
  // default and stays out of the file until it is touched.
  function changes() {
    const out = {};
    for (const [key, field] of fields) {
      if (!field.touched) continue;
      let value;
      try { value = field.read(); } catch (e) { continue; }
      if (!same(value, original[key])) out[key] = value;
    }
    return out;
  }

  // The slot nearest to a finding's key path: its own member's, else that of
  // the member or key that holds it.
  function slotFor(path) {
    for (let at = path; at !== null; at = parentPath(at)) {
      const slot = ctx.slots.get(at);
      if (slot && slot.isConnected) return [slot, at];
    }
    return [null, null];
  }

  function render() {
    const texts = new Map();  // slot -> texts
    const troubled = new Set();  // top-level keys with a finding anywhere under them
    const general = [];
    const add = (slot, text) => {
      if (!texts.has(slot)) texts.set(slot, []);
      texts.get(slot).push(text);
    };
    for (const finding of serverFindings) {
      const [slot, at] = fields.has(topKey(finding.Key)) ? slotFor(finding.Key) : [null, null];
      if (slot) {
        add(slot, finding.Key === at ? finding.ErrorMsg : finding.Key + ': ' + finding.ErrorMsg);
        troubled.add(topKey(finding.Key));
      } else {
        general.push(finding.Key + ': ' + finding.ErrorMsg);
      }
    }
    for (const [key, problem] of localProblems) {
      add(fields.get(key).findingNode, problem);
      troubled.add(key);
    }
    for (const slot of ctx.slots.values()) {
      if (slot.isConnected) slot.textContent = (texts.get(slot) || []).join('; ');
    }
    for (const [key, field] of fields) {
      field.row.classList.toggle('has-finding', troubled.has(key));
      let value = original[key];
      if (field.touched) {
        try { value = field.read(); } catch (e) { value = undefined; }
      }
      field.row.classList.toggle('differs', value !== undefined && field.info.default !== undefined && !same(value, field.info.default));
    }
    generalFindings.replaceChildren(...general.map((text) => element('li', {}, text)));
    const blocked = serverFindings.length > 0 || localProblems.size > 0 || pending > 0;
    save.disabled = blocked || doc.readOnly || Object.keys(changes()).length === 0;
    saveCopy.disabled = blocked;
    applyFilter();
  }

  async function validate() {
    pending += 1;
    render();
    const result = await call('POST', '/api/validate', { id, changes: changes() });
    pending -= 1;
    if (result.status === 200) {
      serverFindings = result.body.findings;
    } else {
      serverFindings = [{ Key: '', ErrorMsg: result.body.error }];
    }
    render();
  }

  function changed(key) {
    const field = fields.get(key);
    field.touched = true;
    try { field.read(); localProblems.delete(key); } catch (problem) { localProblems.set(key, String(problem)); }
    // One validation after the typing pauses; Save stays off until it answers.
    if (timer === null) pending += 1;
    clearTimeout(timer);
    render();
    timer = setTimeout(() => { timer = null; pending -= 1; validate(); }, 200);
  }

  const sections = new Map(doc.groups.map((group) => [group.id, { group, rows: [] }]));
  for (const info of doc.schema) {
    const present = original[info.key] !== undefined;
    const { node, read } = makeControl(ctx, info.type, present ? original[info.key] : info.default, info.key);
    node.dataset.key = info.key;
    const findingNode = element('div', { class: 'finding', id: 'finding-' + info.key });
    ctx.slots.set(info.key, findingNode);
    const row = element('div', { class: 'field', 'data-field': info.key, 'data-search': (info.key + ' ' + info.type).toLowerCase() },
      element('label', { class: 'key' }, info.key, element('div', { class: 'path' }, info.type)),
      node,
      defaultNote(info.default, present),
      findingNode);
    fields.set(info.key, { row, read, findingNode, info, touched: false });
    if (!present) row.classList.add('unset');
    // Every control fires "input" on each edit; "change" would fire again
    // when the field loses focus, as a click on Save makes it do.
    node.addEventListener('input', () => changed(info.key));
    (sections.get(info.group) || sections.get('other')).rows.push(row);
  }

  // The sections that hold keys, a bar to jump to each, and a filter that
  // looks through every section at once.
  const filter = element('input', { type: 'search', id: 'key-filter', placeholder: 'Filter keys', 'aria-label': 'Filter keys' });
  const differsOnly = element('input', { type: 'checkbox', id: 'differs-only' });
  const jumps = [];
  const groupNodes = [];
  for (const { group, rows } of sections.values()) {
    if (!rows.length) continue;
    const count = element('span', { class: 'count' });
    const node = element('section', { class: 'group', id: 'group-' + group.id, 'data-group': group.id },
      element('h2', {}, group.title, ' ', count), ...rows);
    const jump = element('button', { type: 'button', class: 'jump', 'data-group': group.id }, group.title);
    jump.addEventListener('click', () => node.scrollIntoView({ block: 'start' }));
    jumps.push(jump);
    groupNodes.push({ node, rows, count, jump });
  }

  function applyFilter() {
    const wanted = filter.value.trim().toLowerCase();
    for (const { node, rows, count, jump } of groupNodes) {
      let shown = 0;
      for (const row of rows) {
        row.hidden = !row.dataset.search.includes(wanted) || (differsOnly.checked && !row.classList.contains('differs'));
        if (!row.hidden) shown += 1;
      }
      node.hidden = shown === 0;
      jump.disabled = shown === 0;
      count.textContent = shown === rows.length ? `(${rows.length})` : `(${shown} of ${rows.length})`;
    }
  }
  filter.addEventListener('input', applyFilter);
  differsOnly.addEventListener('change', applyFilter);

  const kept = [];
  for (const key of doc.undeclared) {
    kept.push(element('div', { class: 'field readonly' }, element('span', { class: 'key' }, key),
      element('pre', {}, JSON.stringify(original[key], null, 1)), element('span', { class: 'default' }, 'not in the schema; kept as it is')));
  }
  if (doc.trailer !== null && doc.trailer !== undefined) {
    kept.push(element('div', { class: 'field readonly' }, element('span', { class: 'key' }, 'after the dictionary'),
      element('pre', {}, JSON.stringify(doc.trailer, null, 1)), element('span', { class: 'default' }, 'kept as it is')));
  }

  async function doSave() {
    const result = await call('POST', '/api/save', { id, changes: changes() });
    if (result.status === 200) {
      // Drawn again from the file as saved, so that the next save compares with it.
      await showEditor(view, id);
      showStatus('Saved ' + result.body.saved);
      document.getElementById('notice').replaceChildren(
        element('div', { class: 'notice', id: 'saved' }, 'Saved ' + result.body.saved));
      return;
    }
    const parts = [element('span', {}, result.body.error || 'not saved')];
    if (result.body.reason === 'changed') {
      const reload = element('button', { type: 'button' }, 'Reload from disk');
      reload.addEventListener('click', () => showEditor(view, id));
      parts.push(' ', reload, ' or save a copy below.');
    }
    if (result.body.findings) serverFindings = result.body.findings;
    notice.replaceChildren(element('div', { class: 'notice error' }, ...parts));
    render();
  }

  async function doCopy() {
    const result = await call('POST', '/api/copy', { id, name: copyName.value, changes: changes() });
    if (result.status === 201) {
      window.location.hash = '#/edit/' + result.body.id;
    } else {
      notice.replaceChildren(element('div', { class: 'notice error' }, result.body.error));
    }
  }
  save.addEventListener('click', doSave);
  saveCopy.addEventListener('click', doCopy);

  const against = element('select', { id: 'diff-against' }, element('option', { value: 'disk' }, 'the file on disk'));
  const catalogue = await call('GET', '/api/catalogue');
  if (catalogue.status === 200) {
    for (const entry of catalogue.body.entries) {
      if (entry.id !== id) against.append(element('option', { value: entry.id }, entry.SettingsName));
    }
  }
  const differences = element('ul', { id: 'differences' });
  const showDiff = element('button', { type: 'button', id: 'show-diff' }, 'Show the differences');
  showDiff.addEventListener('click', async () => {
    const result = await call('POST', '/api/diff', { id, changes: changes(), against: against.value });
    if (result.status !== 200) {
      differences.replaceChildren(element('li', {}, result.body.error));
      return;
    }
    const lines = result.body.differences.map((d) => element('li', {},
      d.change === 'changed' ? `${d.Key}: ${valueText(d.old)} -> ${valueText(d.new)}`
        : d.change === 'removed' ? `${d.Key}: only in the other: ${valueText(d.old)}`
          : `${d.Key}: only here: ${valueText(d.new)}`));
    differences.replaceChildren(...(lines.length ? lines : [element('li', {}, 'no differences')]));
  });

  view.replaceChildren(
    element('h2', { id: 'setting-name' }, doc.name),
    element('p', { class: 'path' }, doc.path + ' (' + doc.folder + (doc.readOnly ? ', read-only: save a copy' : '') + ')'),
    element('div', { class: 'toolbar' }, save, copyName, saveCopy, element('a', { href: '#/' }, 'Back to the catalogue')),
    notice, generalFindings,
    element('nav', { id: 'groups', 'aria-label': 'Sections' }, ...jumps, ' ', filter, ' ',
      element('label', {}, differsOnly, ' only keys that differ from the default')),
    ...groupNodes.map((group) => group.node),
    kept.length ? element('section', {}, element('h2', {}, 'Kept unchanged'), ...kept) : '',
    element('section', {}, element('h2', {}, 'Differences'),
      element('div', { class: 'toolbar' }, 'Against ', against, showDiff), differences));
  render();
}
