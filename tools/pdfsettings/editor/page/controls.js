// Controls for values of the schema's types, drawn from the type
// definitions the server sends: a switch for a Boolean, a list for a closed
// set of names or numbers, a number field with the type's bounds, a text
// field for text in any language, and editors for arrays (members added,
// removed and moved, each with the control its type calls for) and
// dictionaries (members by the keys the type declares). A value the type
// does not describe keeps a JSON text field, so that nothing is lost.
//
// Every control answers {node, read}: read() gives the value in the form the
// server takes, or throws a text saying why what is typed is not one.
// Structural changes (a member added, removed or moved) fire an "input"
// event from the control, as typing does, so that one listener at the top
// of a key hears every change under it.
import { element } from './dom.js';

export const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

const maxDepth = 16;

function typeInfo(ctx, name) {
  if (name === 'int' || name === 'real') return { type: name, category: name };
  return ctx.types[name] || { type: name, category: '' };
}

function isBooleanType(info) {
  return info.category === 'string' && Array.isArray(info.oneof) && info.oneof.length === 2 &&
    info.oneof.includes('true') && info.oneof.includes('false');
}

const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
export const isText = (value) => isObject(value) && Object.keys(value).length === 1 && typeof value.text === 'string';

const declaredKeys = (info) => ({ ...(info.required || {}), ...(info.optional || {}) });

// Whether the value has the shape of the type: the union's member and the
// control are chosen by it. Bounds are the component's to check.
function fits(ctx, typeName, value, depth = 0) {
  const info = typeInfo(ctx, typeName);
  if (depth > maxDepth) return false;
  if (isBooleanType(info)) return typeof value === 'boolean';
  switch (info.category) {
    case 'int': case 'real': return typeof value === 'number';
    case 'string': return typeof value === 'string' && value.startsWith('/');
    case 'bindata': return info.text === true && isText(value);
    case 'array':
      if (!Array.isArray(value)) return false;
      if (Array.isArray(info.membertype)) return value.length === info.membertype.length;
      return true;
    case 'dict': {
      if (!isObject(value) || isText(value)) return false;
      const keys = declaredKeys(info);
      return Object.keys(value).every((key) => key in keys);
    }
    case 'union': return (info.set || []).some((member) => fits(ctx, member, value, depth + 1));
    default: return false;
  }
}

// A value for a member the user adds: the first allowed name or number,
// the lower bound, empty text, the required keys of a dictionary.
function blankValue(ctx, typeName, depth = 0) {
  const info = typeInfo(ctx, typeName);
  if (depth > maxDepth) return null;
  if (isBooleanType(info)) return false;
  const first = Array.isArray(info.oneof) && info.oneof.length ? info.oneof[0] : undefined;
  switch (info.category) {
    case 'string': return first === undefined ? null : '/' + first;
    case 'int': case 'real':
      if (first !== undefined) return first;
      if (info.min !== undefined) return info.min;
      if (info.minexcl !== undefined) return info.minexcl + 1;
      return 0;
    case 'bindata': return info.text ? { text: '' } : null;
    case 'array':
      return Array.isArray(info.membertype) ? info.membertype.map((member) => blankValue(ctx, member, depth + 1)) : [];
    case 'dict': {
      const out = {};
      for (const [key, member] of Object.entries(info.required || {})) out[key] = blankValue(ctx, member, depth + 1);
      return out;
    }
    case 'union': return (info.set || []).length ? blankValue(ctx, info.set[0], depth + 1) : null;
    default: return null;
  }
}

function announce(node) {
  node.dispatchEvent(new Event('input', { bubbles: true }));
}

// Where the findings for a key path stand; the form fills it.
export function findingSlot(ctx, path) {
  const slot = element('div', { class: 'finding', 'data-finding': path });
  ctx.slots.set(path, slot);
  return slot;
}

function button(text, label, disabled = false) {
  return element('button', { type: 'button', class: 'small', 'aria-label': label, title: label, disabled }, text);
}

function jsonControl(value, path) {
  const area = element('textarea', { 'data-path': path, rows: 3, class: 'json' });
  area.value = value === undefined ? '' : JSON.stringify(value, null, 1);
  return {
    node: area,
    read: () => {
      try { return JSON.parse(area.value); } catch (e) { throw 'not a JSON value'; }
    },
  };
}

function checkbox(value, path) {
  const box = element('input', { type: 'checkbox', 'data-path': path });
  box.checked = value === true;
  return { node: box, read: () => box.checked };
}

function nameList(info, value, path) {
  const select = element('select', { 'data-path': path });
  const names = info.oneof.map((name) => '/' + name);
  if (value !== undefined && !names.includes(value)) names.unshift(value);
  for (const name of names) select.append(element('option', { value: name }, name.slice(1)));
  select.value = value === undefined ? names[0] : value;
  return { node: select, read: () => select.value };
}

function numberList(info, value, path) {
  const select = element('select', { 'data-path': path });
  const numbers = info.oneof.slice();
  if (value !== undefined && !numbers.includes(value)) numbers.unshift(value);
  for (const number of numbers) select.append(element('option', { value: String(number) }, String(number)));
  select.value = String(value === undefined ? numbers[0] : value);
  return { node: select, read: () => Number(select.value) };
}

function numberField(info, value, path) {
  const input = element('input', { type: 'number', 'data-path': path, step: info.category === 'int' ? '1' : 'any' });
  if (info.min !== undefined) input.min = info.min;
  if (info.max !== undefined) input.max = info.max;
  input.value = value === undefined ? '' : String(value);
  return {
    node: input,
    read: () => {
      if (input.value.trim() === '' || !Number.isFinite(Number(input.value))) {
        throw /[.[]/.test(path) ? path + ': expected a number' : 'expected a number';
      }
      return Number(input.value);
    },
  };
}

// Text in any language: the server stores it as the tool's `set` stores
// typed text; dir="auto" shows right-to-left scripts the right way round.
function textField(value, path) {
  const input = element('input', { type: 'text', 'data-path': path, dir: 'auto', size: 48, spellcheck: 'false' });
  input.value = value === undefined ? '' : value.text;
  return { node: input, read: () => ({ text: input.value }) };
}

// An array of exactly the listed member types, in order: one control each.
function tupleControl(ctx, info, value, path, depth) {
  const members = info.membertype.map((memberType, i) =>
    makeControl(ctx, memberType, value === undefined ? undefined : value[i], `${path}[${i}]`, depth + 1));
  const node = element('div', { class: 'tuple', 'data-path': path },
    ...members.map((member, i) => element('span', { class: 'member' }, member.node, findingSlot(ctx, `${path}[${i}]`))));
  return { node, read: () => members.map((member) => member.read()) };
}

// Reads every control; a member with a problem stops a structural change.
function readAll(controls, box, problem) {
  try {
    return controls.map((control) => control.read());
  } catch (text) {
    problem.textContent = 'Correct the members first: ' + text;
    announce(box);
    return null;
  }
}

// Any number of members of one type: each can be removed or moved, and
// members are added at the end.
function listControl(ctx, info, value, path, depth) {
  const memberType = info.membertype;
  const memberInfo = typeInfo(ctx, memberType);
  const box = element('div', { class: 'list', 'data-path': path });
  const problem = element('div', { class: 'finding' });
  let controls = [];

  function draw(values) {
    controls = [];
    problem.textContent = '';
    const rows = values.map((member, i) => {
      const control = makeControl(ctx, memberType, member, `${path}[${i}]`, depth + 1);
      controls.push(control);
      const up = button('↑', 'Move up', i === 0);
      const down = button('↓', 'Move down', i === values.length - 1);
      const remove = button('✕', 'Remove this member');
      up.addEventListener('click', () => change((all) => all.splice(i - 1, 2, all[i], all[i - 1])));
      down.addEventListener('click', () => change((all) => all.splice(i, 2, all[i + 1], all[i])));
      remove.addEventListener('click', () => change((all) => all.splice(i, 1)));
      return element('div', { class: 'list-member', 'data-member': String(i) },
        element('span', { class: 'index' }, String(i + 1)),
        element('div', { class: 'member-value' }, control.node, findingSlot(ctx, `${path}[${i}]`)),
        element('span', { class: 'member-buttons' }, up, down, remove));
    });
    const add = button('Add', 'Add a member', false);
    add.classList.remove('small');
    add.classList.add('add');
    let kind = null;
    // A member of a union of several types: the user says which.
    if (memberInfo.category === 'union' && (memberInfo.set || []).length > 1) {
      kind = element('select', { class: 'add-kind', 'aria-label': 'Type of the new member' },
        ...memberInfo.set.map((member) => element('option', { value: member }, member)));
    }
    add.addEventListener('click', () =>
      change((all) => all.push(blankValue(ctx, kind ? kind.value : memberType))));
    box.replaceChildren(...rows,
      element('div', { class: 'list-add' }, ...(kind ? [kind, ' '] : []), add,
        rows.length ? '' : element('span', { class: 'empty' }, ' no members')),
      problem);
  }

  function change(edit) {
    const values = readAll(controls, box, problem);
    if (values === null) return;
    edit(values);
    draw(values);
    announce(box);
  }

  draw(value === undefined ? [] : value);
  return { node: box, read: () => controls.map((control) => control.read()) };
}

// A dictionary by the keys its type declares: the ones present each with
// its control (optional ones can be removed), the others offered to add.
// Keys the type does not declare are shown and kept as they are.
function dictControl(ctx, info, value, path, depth) {
  const declared = declaredKeys(info);
  const required = info.required || {};
  const box = element('div', { class: 'dict', 'data-path': path });
  const problem = element('div', { class: 'finding' });
  let entries = [];  // [key, control]

  function draw(object) {
    entries = [];
    problem.textContent = '';
    const rows = [];
    for (const [key, member] of Object.entries(object)) {
      const memberPath = path ? `${path}.${key}` : key;
      let control;
      if (key in declared) {
        control = makeControl(ctx, declared[key], member, memberPath, depth + 1);
      } else {
        const kept = member;
        control = { node: element('pre', { class: 'kept' }, JSON.stringify(kept)), read: () => kept };
      }
      entries.push([key, control]);
      const remove = button('✕', 'Remove ' + key, key in required);
      remove.addEventListener('click', () => change((all) => { delete all[key]; }));
      rows.push(element('div', { class: 'dict-member', 'data-member': key },
        element('span', { class: 'member-key' }, key, key in declared ? '' : element('span', { class: 'path' }, ' not in the schema; kept')),
        element('div', { class: 'member-value' }, control.node, findingSlot(ctx, memberPath)),
        element('span', { class: 'member-buttons' }, remove)));
    }
    const missing = Object.keys(declared).filter((key) => !(key in object));
    let adder = '';
    if (missing.length) {
      const which = element('select', { class: 'add-key', 'aria-label': 'Key to add' },
        ...missing.map((key) => element('option', { value: key }, key + (key in required ? ' (required)' : ''))));
      const add = element('button', { type: 'button', class: 'add' }, 'Add key');
      add.addEventListener('click', () => change((all) => { all[which.value] = blankValue(ctx, declared[which.value]); }));
      adder = element('div', { class: 'dict-add' }, which, ' ', add);
    }
    box.replaceChildren(...rows, adder, problem);
  }

  function read() {
    const out = {};
    for (const [key, control] of entries) out[key] = control.read();
    return out;
  }

  function change(edit) {
    let object;
    try { object = read(); } catch (text) {
      problem.textContent = 'Correct the members first: ' + text;
      announce(box);
      return;
    }
    edit(object);
    draw(object);
    announce(box);
  }

  draw(value === undefined ? blankValue(ctx, info.type) : value);
  return { node: box, read };
}

// One of several types: the one the value has the shape of, and a list to
// say another (the value is kept where it fits that one too).
function unionControl(ctx, info, value, path, depth) {
  const set = info.set || [];
  const chosen = value === undefined ? set[0] : set.find((member) => fits(ctx, member, value));
  if (set.length === 1) return makeControl(ctx, chosen, value, path, depth + 1);
  const select = element('select', { class: 'union-type', 'data-path': path, 'aria-label': 'Type' },
    ...set.map((member) => element('option', { value: member }, member)));
  select.value = chosen;
  const holder = element('div', { class: 'union-value' });
  let inner = makeControl(ctx, chosen, value, path, depth + 1);
  holder.append(inner.node);
  select.addEventListener('change', () => {
    let current;
    try { current = inner.read(); } catch (e) { current = undefined; }
    const next = select.value;
    inner = makeControl(ctx, next, current !== undefined && fits(ctx, next, current) ? current : blankValue(ctx, next), path, depth + 1);
    holder.replaceChildren(inner.node);
    announce(holder);
  });
  return { node: element('div', { class: 'union' }, select, holder), read: () => inner.read() };
}

// The control for a value of the named type at the key path; value is
// undefined for a key the settings do not hold.
export function makeControl(ctx, typeName, value, path, depth = 0) {
  const info = typeInfo(ctx, typeName);
  if (depth > maxDepth || (value !== undefined && !fits(ctx, typeName, value))) return jsonControl(value, path);
  if (isBooleanType(info)) return checkbox(value, path);
  const closed = Array.isArray(info.oneof) && info.oneof.length > 0;
  switch (info.category) {
    case 'string': if (closed) return nameList(info, value, path); break;
    case 'int': case 'real': return closed ? numberList(info, value, path) : numberField(info, value, path);
    case 'bindata': if (info.text) return textField(value, path); break;
    case 'array':
      if (Array.isArray(info.membertype)) return tupleControl(ctx, info, value, path, depth);
      if (typeof info.membertype === 'string') return listControl(ctx, info, value, path, depth);
      break;
    case 'dict': return dictControl(ctx, info, value, path, depth);
    case 'union': if ((info.set || []).length) return unionControl(ctx, info, value, path, depth); break;
    default: break;
  }
  return jsonControl(value, path);
}

// A value as one line for people: text as text, names without the slash.
export function valueText(value) {
  if (value === undefined) return '';
  if (isText(value)) return '"' + value.text + '"';
  if (typeof value === 'string') return value.startsWith('/') ? value.slice(1) : value;
  return JSON.stringify(value, (key, member) => (isText(member) ? member.text : member));
}
