// The editor page of one setting, drawn from the standard schema: a control
// per key as its type calls for, the default beside it, the keys that differ
// from it marked, the component's findings beside their fields as the user
// types, and Save off while there are findings.
import { call } from './api.js';
import { element, showStatus } from './dom.js';

const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// "(text)" and "/Name" shown without their marks where the control says what they are.
function shownText(value) {
  if (typeof value === 'string' && value.startsWith('(') && value.endsWith(')')) return value.slice(1, -1);
  return value === undefined ? '' : String(value);
}

function valueText(value) {
  if (value === undefined) return '';
  if (typeof value === 'string') return value;
  return JSON.stringify(value);
}

function isBooleanKey(info, value) {
  return typeof value === 'boolean' || typeof info.default === 'boolean' ||
    (Array.isArray(info.oneof) && info.oneof.length === 2 && info.oneof.includes('true') && info.oneof.includes('false'));
}

// A control for the key: answers {node, read} where read() gives the JSON
// value or throws a text saying why the entry is not one.
function control(info, value) {
  const key = info.key;
  const category = info.category;
  if (isBooleanKey(info, value)) {
    const box = element('input', { type: 'checkbox', 'data-key': key });
    box.checked = value === true;
    return { node: box, read: () => box.checked };
  }
  if (category === 'string' && Array.isArray(info.oneof)) {
    const select = element('select', { 'data-key': key });
    const names = info.oneof.map((name) => '/' + name);
    if (value !== undefined && !names.includes(value)) names.unshift(valueText(value));
    for (const name of names) select.append(element('option', { value: name }, name.slice(1)));
    select.value = value === undefined ? names[0] : valueText(value);
    return { node: select, read: () => select.value };
  }
  if ((category === 'int' || category === 'real') && Array.isArray(info.oneof) &&
      (value === undefined || info.oneof.includes(value))) {
    const select = element('select', { 'data-key': key });
    for (const number of info.oneof) select.append(element('option', { value: String(number) }, String(number)));
    select.value = String(value === undefined ? info.oneof[0] : value);
    return { node: select, read: () => Number(select.value) };
  }
  if ((category === 'int' || category === 'real') && (value === undefined || typeof value === 'number')) {
    const input = element('input', { type: 'number', 'data-key': key, step: category === 'int' ? '1' : 'any' });
    if (info.min !== undefined) input.min = info.min;
    if (info.max !== undefined) input.max = info.max;
    input.value = value === undefined ? '' : String(value);
    return {
      node: input,
      read: () => {
        if (input.value.trim() === '' || !Number.isFinite(Number(input.value))) throw 'expected a number';
        return Number(input.value);
      },
    };
  }
  if (typeof value === 'string' && value.startsWith('(') && value.endsWith(')')) {
    const input = element('input', { type: 'text', 'data-key': key, size: 50 });
    input.value = shownText(value);
    return { node: input, read: () => '(' + input.value + ')' };
  }
  // Arrays, dictionaries, unions and anything else: the value as JSON.
  const area = element('textarea', { 'data-key': key, rows: 3 });
  area.value = value === undefined ? '' : JSON.stringify(value, null, 1);
  return {
    node: area,
    read: () => {
      try { return JSON.parse(area.value); } catch (e) { throw 'not a JSON value'; }
    },
  };
}

function topKey(path) {
  const match = /^[^.[]+/.exec(path);
  return match ? match[0] : path;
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

  function render() {
    const byKey = new Map();
    const general = [];
    for (const finding of serverFindings) {
      const key = topKey(finding.Key);
      if (fields.has(key)) {
        if (!byKey.has(key)) byKey.set(key, []);
        byKey.get(key).push(finding.Key === key ? finding.ErrorMsg : finding.Key + ': ' + finding.ErrorMsg);
      } else {
        general.push(finding.Key + ': ' + finding.ErrorMsg);
      }
    }
    for (const [key, problem] of localProblems) {
      if (!byKey.has(key)) byKey.set(key, []);
      byKey.get(key).push(problem);
    }
    for (const [key, field] of fields) {
      const texts = byKey.get(key) || [];
      field.findingNode.textContent = texts.join('; ');
      field.row.classList.toggle('has-finding', texts.length > 0);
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

  const rows = [];
  for (const info of doc.schema) {
    const present = original[info.key] !== undefined;
    const { node, read } = control(info, present ? original[info.key] : info.default);
    const findingNode = element('div', { class: 'finding', id: 'finding-' + info.key });
    const row = element('div', { class: 'field', 'data-field': info.key },
      element('label', { class: 'key' }, info.key, element('div', { class: 'path' }, info.type)),
      node,
      element('div', { class: 'default' }, (present ? '' : 'not in the file; ') +
        (info.default === undefined ? 'no default' : 'default: ' + valueText(info.default))),
      findingNode);
    fields.set(info.key, { row, read, findingNode, info, touched: false });
    if (!present) row.classList.add('unset');
    // Every control fires "input" on each edit; "change" would fire again
    // when the field loses focus, as a click on Save makes it do.
    node.addEventListener('input', () => changed(info.key));
    rows.push(row);
  }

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
    element('section', {}, element('h2', {}, 'Settings'), ...rows),
    kept.length ? element('section', {}, element('h2', {}, 'Kept unchanged'), ...kept) : '',
    element('section', {}, element('h2', {}, 'Differences'),
      element('div', { class: 'toolbar' }, 'Against ', against, showDiff), differences));
  render();
}
