// The contacts panel drawn from its model: groups and tools on the side, the
// filtered list, and the selected contact, its form, the duplicates, the
// CardDAV account or the LDAP directories beside it. Every text the user or
// a server wrote is escaped.

import { escapeAttribute, escapeHtml } from '../mail/html.ts';
import { visibleContacts } from './contact-list.ts';
import {
  EMAIL_LABELS,
  PHONE_LABELS,
  type ContactFormValues,
  type ContactsModel,
} from './contacts-model.ts';
import { postalAddressLine, type Contact } from './records.ts';

export type Translate = (key: string, params?: Record<string, string | number>) => string;

export interface ContactsViewContext {
  t: Translate;
  locale: string;
}

const e = escapeHtml;
const a = escapeAttribute;

function button(action: string, label: string, attrs = '', extraClass = ''): string {
  return `<button type="button" data-action="${a(action)}"${attrs}${extraClass ? ` class="${extraClass}"` : ''}>${e(label)}</button>`;
}

function initials(name: string): string {
  const words = name
    .split(/\s+/)
    .map((w) => w.match(/\p{L}/u)?.[0] ?? '')
    .filter(Boolean);
  if (words.length === 0) return '?';
  return (words.length > 1 ? words[0]! + words[words.length - 1]! : words[0]!).toUpperCase();
}

function avatar(contact: Contact, large = false): string {
  const cls = large ? 'contacts-avatar contacts-avatar-large' : 'contacts-avatar';
  return contact.photo
    ? `<img class="${cls}" alt="" src="${a(contact.photo)}">`
    : `<span class="${cls}" aria-hidden="true">${e(initials(contact.displayName))}</span>`;
}

function labelText(t: Translate, kind: 'email' | 'phone', label: string | undefined): string {
  if (!label) return '';
  const known = (kind === 'email' ? EMAIL_LABELS : PHONE_LABELS) as readonly string[];
  return known.includes(label) ? t(`contacts.label.${label}`) : label;
}

function notice(model: ContactsModel, ctx: ContactsViewContext): string {
  const n = model.notice;
  if (!n) return '';
  const text = ctx.t(`contacts.notice.${n.kind}`, { count: n.count ?? 0, skipped: n.skipped ?? 0 });
  const alert = [
    'error',
    'duplicate',
    'photoInvalid',
    'groupDuplicate',
    'importTooLarge',
    'composeBusy',
  ].includes(n.kind);
  return `<p class="contacts-notice" data-role="contacts-notice" data-kind="${a(n.kind)}" role="${alert ? 'alert' : 'status'}">${e(text)}</p>`;
}

function side(model: ContactsModel, ctx: ContactsViewContext): string {
  const { t } = ctx;
  const groups = [...model.groups].sort((x, y) => x.name.localeCompare(y.name, ctx.locale));
  const groupItem = (id: string, name: string, count: number) =>
    `<li><button type="button" class="contacts-group" data-action="contacts.filterGroup" data-group-id="${a(id)}"` +
    `${(model.groupFilter ?? '') === id ? ' aria-current="true"' : ''}><span>${e(name)}</span><span class="contacts-muted">${count}</span></button></li>`;
  const collected = model.contacts.filter((c) => c.source === 'collected').length;
  const editor = model.groupEditor
    ? `<form data-form="contactGroup" class="contacts-group-editor">` +
      `<label for="contacts-group-name">${e(t(model.groupEditor.groupId ? 'contacts.group.rename' : 'contacts.group.new'))}</label>` +
      `<input id="contacts-group-name" name="name" data-autofocus="" value="${a(model.groupEditor.name)}"${model.groupEditor.invalid ? ' aria-invalid="true"' : ''}>` +
      `<div class="contacts-row"><button type="submit">${e(t('contacts.save'))}</button>${button('contacts.cancelGroup', t('contacts.cancel'))}</div></form>`
    : '';
  return (
    `<nav class="contacts-side" aria-label="${a(t('contacts.groups'))}">` +
    `<h1>${e(t('contacts.title'))}</h1>` +
    button('contacts.new', t('contacts.new'), '', 'contacts-primary') +
    `<h2>${e(t('contacts.groups'))}</h2>` +
    `<ul class="contacts-groups">${groupItem('', t('contacts.group.all'), model.contacts.length)}` +
    groups.map((g) => groupItem(g.id, g.name, g.contactIds.length)).join('') +
    `</ul>` +
    editor +
    `<div class="contacts-tools">${button('contacts.newGroup', t('contacts.group.new'))}` +
    (model.groupFilter
      ? button('contacts.renameGroup', t('contacts.group.rename')) +
        button('contacts.deleteGroup', t('contacts.group.delete')) +
        (model.canCompose
          ? button('contacts.group.compose', t('contacts.group.compose')) +
            button('contacts.group.composeBcc', t('contacts.group.composeBcc'))
          : '')
      : '') +
    `</div>` +
    `<h2>${e(t('contacts.tools'))}</h2><div class="contacts-tools">` +
    (model.canImport ? button('contacts.import', t('contacts.import')) : '') +
    (model.canExport
      ? button('contacts.export', t('contacts.export.vcf')) +
        button('contacts.export.csv', t('contacts.export.csv'))
      : '') +
    button('contacts.duplicates', t('contacts.duplicates')) +
    (model.canPrint ? button('contacts.print', t('contacts.print')) : '') +
    (collected > 0 ? button('contacts.purge', t('contacts.purge', { count: collected })) : '') +
    `</div>` +
    `<h2>${e(t('contacts.sync'))}</h2><div class="contacts-tools">` +
    button('contacts.list', t('contacts.sync.show'), ' data-role="contacts-sync"') +
    `</div></nav>`
  );
}

function list(model: ContactsModel, ctx: ContactsViewContext): string {
  const { t } = ctx;
  const shown = visibleContacts(model, ctx.locale);
  const checked = new Set(model.checkedIds);
  const rows = shown
    .map((c) => {
      const current = c.id === model.selectedId ? ' aria-current="true"' : '';
      return (
        `<li${checked.has(c.id) ? ' data-checked=""' : ''}><button type="button" class="contacts-item" data-action="contacts.select" data-contact-id="${a(c.id)}"${current}` +
        ` aria-pressed="${checked.has(c.id)}">${avatar(c)}<span class="contacts-item-text"><span class="contacts-item-name">${e(c.displayName)}</span>` +
        `<span class="contacts-muted">${e(c.emails[0]?.address ?? c.organization ?? '')}</span></span>` +
        (c.source === 'collected'
          ? `<span class="contacts-tag">${e(t('contacts.collected'))}</span>`
          : '') +
        `</button></li>`
      );
    })
    .join('');
  const selection =
    model.checkedIds.length > 0
      ? `<div class="contacts-selection" role="status"><span>${e(t('contacts.selection', { count: model.checkedIds.length }))}</span>` +
        (model.checkedIds.length >= 2
          ? button('contacts.mergeSelected', t('contacts.mergeSelected'))
          : '') +
        button('contacts.delete', t('contacts.delete')) +
        button('contacts.selection.clear', t('contacts.selection.clear')) +
        `</div>`
      : '';
  const suggestion =
    model.duplicateSuggestion > 0 && !model.duplicates
      ? `<div class="contacts-suggestion" role="status"><span>${e(t('contacts.duplicates.suggestion', { count: model.duplicateSuggestion }))}</span>` +
        button('contacts.duplicates', t('contacts.duplicates.show')) +
        button('contacts.duplicates.later', t('contacts.duplicates.later')) +
        `</div>`
      : '';
  return (
    `<section class="contacts-list-pane" aria-label="${a(t('contacts.list'))}">` +
    `<div class="contacts-search"><input type="search" name="contactsQuery" data-role="contacts-search" aria-label="${a(t('contacts.search'))}" placeholder="${a(t('contacts.search'))}" value="${a(model.query)}">` +
    `<form data-form="contactsSort"><label><span class="contacts-muted">${e(t('contacts.sort'))}</span> <select name="sort" data-submit-on-change="">` +
    (['displayName', 'givenName', 'familyName'] as const)
      .map(
        (s) =>
          `<option value="${s}"${model.sort === s ? ' selected' : ''}>${e(t(`contacts.sort.${s}`))}</option>`,
      )
      .join('') +
    `</select></label></form></div>` +
    suggestion +
    selection +
    (model.associate
      ? `<p class="contacts-suggestion" role="status">${e(t('contacts.associate.pick'))} ${button('contacts.associate.cancel', t('contacts.cancel'))}</p>`
      : '') +
    (shown.length
      ? `<ul class="contacts-items">${rows}</ul>`
      : `<p class="contacts-muted contacts-empty">${e(t(model.contacts.length ? 'contacts.noMatch' : 'contacts.empty'))}</p>`) +
    `</section>`
  );
}

function detail(contact: Contact, model: ContactsModel, ctx: ContactsViewContext): string {
  const { t } = ctx;
  const groups = model.groups.filter((g) => g.contactIds.includes(contact.id));
  const line = (label: string, value: string) =>
    value ? `<div class="contacts-field"><dt>${e(label)}</dt><dd>${e(value)}</dd></div>` : '';
  const birthday = contact.birthday
    ? contact.birthday.startsWith('--')
      ? new Intl.DateTimeFormat(ctx.locale, {
          day: 'numeric',
          month: 'long',
          timeZone: 'UTC',
        }).format(Date.parse(`2000${contact.birthday.slice(1)}`))
      : new Intl.DateTimeFormat(ctx.locale, { dateStyle: 'long', timeZone: 'UTC' }).format(
          Date.parse(contact.birthday),
        )
    : '';
  return (
    `<article class="contacts-card" data-contact-id="${a(contact.id)}">` +
    `<header>${avatar(contact, true)}<div><h2>${e(contact.displayName)}</h2>` +
    `<p class="contacts-muted">${e([contact.jobTitle, contact.organization, contact.department].filter(Boolean).join(' · '))}</p></div></header>` +
    `<div class="contacts-tools">` +
    button('contacts.edit', t('contacts.edit'), ` data-contact-id="${a(contact.id)}"`) +
    (model.canCompose && contact.emails.length
      ? button('contacts.compose', t('contacts.compose'), ` data-contact-id="${a(contact.id)}"`)
      : '') +
    (model.canSendCard
      ? button('contacts.sendCard', t('contacts.sendCard'), ` data-contact-id="${a(contact.id)}"`)
      : '') +
    button('contacts.delete', t('contacts.delete')) +
    `</div>` +
    (model.confirm === 'delete'
      ? confirmBox(
          t('contacts.confirmDelete.text', { name: contact.displayName }),
          'contacts.confirmDelete',
          t('contacts.delete'),
          t,
        )
      : '') +
    `<dl class="contacts-fields">` +
    contact.emails
      .map((m) => line(labelText(t, 'email', m.label) || t('contacts.field.email'), m.address))
      .join('') +
    contact.phones
      .map((p) => line(labelText(t, 'phone', p.label) || t('contacts.field.phone'), p.number))
      .join('') +
    line(t('contacts.field.nickname'), contact.nickname ?? '') +
    line(t('contacts.field.website'), contact.website ?? '') +
    line(t('contacts.field.address'), postalAddressLine(contact.postalAddress)) +
    line(t('contacts.field.birthday'), birthday) +
    line(t('contacts.groups'), groups.map((g) => g.name).join(', ')) +
    `</dl>` +
    (contact.notes
      ? `<h3>${e(t('contacts.field.notes'))}</h3><p class="contacts-notes">${e(contact.notes)}</p>`
      : '') +
    `</article>`
  );
}

function confirmBox(text: string, action: string, label: string, t: Translate): string {
  return (
    `<div class="contacts-confirm" role="alertdialog" aria-label="${a(text)}"><p>${e(text)}</p>` +
    button(action, label, '', 'contacts-danger') +
    button('contacts.cancel', t('contacts.cancel')) +
    `</div>`
  );
}

function input(
  name: string,
  label: string,
  value: string,
  type = 'text',
  invalid = false,
  extra = '',
): string {
  return (
    `<label class="contacts-input"><span>${e(label)}</span>` +
    `<input name="${name}" type="${type}" value="${a(value)}"${invalid ? ' aria-invalid="true"' : ''}${extra}></label>`
  );
}

function labelSelect(name: string, kind: 'email' | 'phone', value: string, t: Translate): string {
  const known = (kind === 'email' ? EMAIL_LABELS : PHONE_LABELS) as readonly string[];
  const options = known.includes(value) ? known : [...known, value];
  return (
    `<select name="${name}" aria-label="${a(t('contacts.field.label'))}">` +
    options
      .map(
        (l) =>
          `<option value="${a(l)}"${l === value ? ' selected' : ''}>${e(l ? labelText(t, kind, l) : t('contacts.label.other'))}</option>`,
      )
      .join('') +
    `</select>`
  );
}

function form(model: ContactsModel, ctx: ContactsViewContext): string {
  const { t } = ctx;
  const f = model.form!;
  const v: ContactFormValues = f.values;
  const bad = (field: string) => f.errors.some((x) => x.field === field);
  const errors = f.errors.map((x) => `<li>${e(t(x.key, { value: x.value ?? '' }))}</li>`).join('');
  const phones = [...v.phones, { number: '', label: '' }]
    .map(
      (p) =>
        `<div class="contacts-row">${input('phoneNumber', t('contacts.field.phone'), p.number, 'tel')}${labelSelect('phoneLabel', 'phone', p.label, t)}</div>`,
    )
    .join('');
  return (
    `<form data-form="contact" class="contacts-form" novalidate>` +
    `<h2>${e(t(f.id ? 'contacts.form.edit' : 'contacts.form.new'))}</h2>` +
    (errors ? `<ul class="contacts-errors" role="alert">${errors}</ul>` : '') +
    `<div class="contacts-photo">` +
    (v.photo
      ? `<img class="contacts-avatar contacts-avatar-large" alt="" src="${a(v.photo)}">`
      : '') +
    (model.canChoosePhoto ? button('contacts.photo.choose', t('contacts.photo.choose')) : '') +
    (v.photo ? button('contacts.photo.remove', t('contacts.photo.remove')) : '') +
    `</div>` +
    `<fieldset><legend>${e(t('contacts.form.name'))}</legend><div class="contacts-grid">` +
    input('namePrefix', t('contacts.field.namePrefix'), v.namePrefix) +
    input(
      'givenName',
      t('contacts.field.givenName'),
      v.givenName,
      'text',
      false,
      ' data-autofocus=""',
    ) +
    input('familyName', t('contacts.field.familyName'), v.familyName) +
    input('nameSuffix', t('contacts.field.nameSuffix'), v.nameSuffix) +
    input(
      'displayName',
      t('contacts.field.displayName'),
      v.displayName,
      'text',
      bad('displayName'),
    ) +
    input('nickname', t('contacts.field.nickname'), v.nickname) +
    `</div></fieldset>` +
    `<fieldset><legend>${e(t('contacts.form.reach'))}</legend>` +
    `<div class="contacts-row">${input('primaryEmail', t('contacts.field.email'), v.primaryEmail, 'email', bad('primaryEmail'))}${labelSelect('primaryEmailLabel', 'email', v.primaryEmailLabel, t)}</div>` +
    `<label class="contacts-input"><span>${e(t('contacts.field.additionalEmails'))}</span>` +
    `<textarea name="additionalEmails" rows="2"${bad('additionalEmails') ? ' aria-invalid="true"' : ''}>${e(v.additionalEmails.map((x) => x.address).join('\n'))}</textarea></label>` +
    phones +
    input('website', t('contacts.field.website'), v.website, 'url') +
    `</fieldset>` +
    `<fieldset><legend>${e(t('contacts.form.work'))}</legend><div class="contacts-grid">` +
    input('organization', t('contacts.field.organization'), v.organization) +
    input('department', t('contacts.field.department'), v.department) +
    input('jobTitle', t('contacts.field.jobTitle'), v.jobTitle) +
    `</div></fieldset>` +
    `<fieldset><legend>${e(t('contacts.field.address'))}</legend>` +
    `<label class="contacts-input"><span>${e(t('contacts.field.street'))}</span><textarea name="addressStreet" rows="2">${e(v.addressStreet)}</textarea></label>` +
    `<div class="contacts-grid">` +
    input('addressPostalCode', t('contacts.field.postalCode'), v.addressPostalCode) +
    input('addressLocality', t('contacts.field.locality'), v.addressLocality) +
    input('addressRegion', t('contacts.field.region'), v.addressRegion) +
    input('addressCountry', t('contacts.field.country'), v.addressCountry) +
    `</div></fieldset>` +
    `<fieldset><legend>${e(t('contacts.form.more'))}</legend>` +
    `<div class="contacts-row">${input('birthday', t('contacts.field.birthday'), v.birthday, 'date', bad('birthday'))}` +
    `<label class="contacts-check"><input type="checkbox" name="birthdayNoYear" value="1"${v.birthdayNoYear ? ' checked' : ''}> ${e(t('contacts.field.birthdayNoYear'))}</label></div>` +
    `<label class="contacts-input"><span>${e(t('contacts.field.notes'))}</span><textarea name="notes" rows="3">${e(v.notes)}</textarea></label>` +
    (model.groups.length
      ? `<div class="contacts-checks"><span>${e(t('contacts.groups'))}</span>` +
        model.groups
          .map(
            (g) =>
              `<label class="contacts-check"><input type="checkbox" name="groupIds" value="${a(g.id)}"${f.groupIds.includes(g.id) ? ' checked' : ''}> ${e(g.name)}</label>`,
          )
          .join('') +
        `</div>`
      : '') +
    `</fieldset>` +
    `<div class="contacts-row contacts-actions"><button type="submit" class="contacts-primary"${model.pending ? ' disabled' : ''}>${e(t('contacts.save'))}</button>` +
    button('contacts.closeForm', t('contacts.cancel')) +
    `</div></form>`
  );
}

function duplicates(model: ContactsModel, ctx: ContactsViewContext): string {
  const { t } = ctx;
  const groups = model.duplicates ?? [];
  return (
    `<section class="contacts-duplicates" aria-label="${a(t('contacts.duplicates'))}"><header><h2>${e(t('contacts.duplicates'))}</h2>` +
    `<div class="contacts-tools">${button('contacts.duplicates.mergeAll', t('contacts.duplicates.mergeAll'), '', 'contacts-primary')}${button('contacts.duplicates.close', t('contacts.closeForm'))}</div></header>` +
    groups
      .map(
        (g, i) =>
          `<article class="contacts-duplicate"><p>${e(t(`contacts.duplicates.reason.${g.reason}`, { value: g.value }))}</p>` +
          `<ul>${g.contacts.map((c) => `<li>${e(c.displayName)} <span class="contacts-muted">${e(c.emails.map((m) => m.address).join(', '))}</span></li>`).join('')}</ul>` +
          button(
            'contacts.duplicates.merge',
            t('contacts.duplicates.merge'),
            ` data-index="${i}"`,
          ) +
          `</article>`,
      )
      .join('') +
    `</section>`
  );
}

function mergeBanner(model: ContactsModel, ctx: ContactsViewContext): string {
  if (!model.canUndoMerge) return '';
  const { t } = ctx;
  const conflicts = model.mergeConflicts
    .map(
      (c) =>
        `<li>${e(t('contacts.merge.conflict', { field: t(`contacts.conflict.${c.field}`), kept: c.kept, dropped: c.dropped.join(', ') }))}</li>`,
    )
    .join('');
  return (
    `<div class="contacts-merged" role="status"><p>${e(t('contacts.merge.done'))}</p>` +
    (conflicts ? `<p>${e(t('contacts.merge.conflicts'))}</p><ul>${conflicts}</ul>` : '') +
    button('contacts.duplicates.undo', t('contacts.duplicates.undo')) +
    `</div>`
  );
}

function carddav(model: ContactsModel, ctx: ContactsViewContext): string {
  const { t } = ctx;
  const c = model.carddav;
  let body = '';
  if (c.account && !c.form)
    body =
      `<p>${e(t('contacts.carddav.linked', { name: c.account.displayName }))}</p>` +
      `<p class="contacts-muted">${e(c.account.serverUrl)}</p>` +
      (c.account.lastSyncAt
        ? `<p class="contacts-muted">${e(t('contacts.carddav.lastSync', { when: new Intl.DateTimeFormat(ctx.locale, { dateStyle: 'medium', timeStyle: 'short' }).format(Date.parse(c.account.lastSyncAt)) }))}</p>`
        : '') +
      (c.outcome
        ? `<p class="contacts-muted">${e(t('contacts.carddav.outcome', { received: Number(c.outcome.createdLocally ?? 0) + Number(c.outcome.updatedLocally ?? 0), sent: Number(c.outcome.pushedToServer ?? 0) }))}</p>`
        : '') +
      `<div class="contacts-tools">${button('contacts.carddav.sync', t('contacts.carddav.sync'))}${button('contacts.carddav.forget', t('contacts.carddav.forget'))}</div>`;
  else if (c.found)
    body =
      `<p>${e(t('contacts.carddav.choose'))}</p><ul class="contacts-books">` +
      c.found
        .map(
          (b) =>
            `<li>${button('contacts.carddav.choose', b.displayName, ` data-url="${a(b.url)}"`)}</li>`,
        )
        .join('') +
      `</ul>${button('contacts.carddav.cancel', t('contacts.cancel'))}`;
  else if (c.form)
    body =
      `<form data-form="carddavServer" class="contacts-form" novalidate>` +
      input(
        'serverUrl',
        t('contacts.carddav.server'),
        c.form.serverUrl,
        'url',
        c.form.invalid === 'serverUrl',
      ) +
      input(
        'username',
        t('contacts.carddav.username'),
        c.form.username,
        'text',
        c.form.invalid === 'username',
        ' autocomplete="username"',
      ) +
      input(
        'password',
        t('contacts.carddav.password'),
        '',
        'password',
        c.form.invalid === 'password',
        ' autocomplete="current-password"',
      ) +
      (c.form.invalid
        ? `<p class="contacts-errors" role="alert">${e(t(`contacts.carddav.invalid.${c.form.invalid}`))}</p>`
        : '') +
      `<div class="contacts-row"><button type="submit" class="contacts-primary"${model.pending ? ' disabled' : ''}>${e(t('contacts.carddav.discover'))}</button>${button('contacts.carddav.cancel', t('contacts.cancel'))}</div></form>`;
  else
    body = `<p class="contacts-muted">${e(t('contacts.carddav.none'))}</p>${button('contacts.carddav.connect', t('contacts.carddav.connect'))}`;
  const status = c.status
    ? `<p role="status" class="contacts-muted">${e(t(`contacts.carddav.status.${c.status}`))}</p>`
    : '';
  const error = c.error
    ? `<p role="alert" class="contacts-errors">${e(t(`contacts.carddav.error.${c.error}`))}</p>`
    : '';
  return `<section class="contacts-section" data-role="contacts-carddav"><h2>${e(t('contacts.carddav.title'))}</h2>${status}${error}${body}</section>`;
}

function directoriesSection(model: ContactsModel, ctx: ContactsViewContext): string {
  const { t } = ctx;
  const d = model.directories;
  const rows = d.directories
    .map((dir) => {
      const test = d.test?.id === dir.id ? d.test : null;
      return (
        `<li class="contacts-directory"><div><strong>${e(dir.name)}</strong> <span class="contacts-muted">${e(`${dir.host}:${dir.port} · ${dir.tls.mode === 'starttls' ? 'STARTTLS' : 'TLS'}`)}</span>` +
        (dir.enabled
          ? ''
          : ` <span class="contacts-tag">${e(t('contacts.directory.disabled'))}</span>`) +
        (d.testing === dir.id
          ? `<p role="status" class="contacts-muted">${e(t('contacts.directory.testing'))}</p>`
          : '') +
        (test
          ? `<p role="status" class="${test.ok ? 'contacts-ok' : 'contacts-errors'}">${e(test.ok ? t('contacts.directory.ok') : t('contacts.directory.failed', { reason: t(`contacts.directory.reason.${test.reason ?? 'failed'}`) }))}</p>`
          : '') +
        `</div><div class="contacts-tools">` +
        button(
          'contacts.directory.test',
          t('contacts.directory.test'),
          ` data-directory-id="${a(dir.id)}"`,
        ) +
        button(
          'contacts.directory.toggle',
          t(dir.enabled ? 'contacts.directory.disable' : 'contacts.directory.enable'),
          ` data-directory-id="${a(dir.id)}"`,
        ) +
        button(
          'contacts.directory.remove',
          t('contacts.directory.remove'),
          ` data-directory-id="${a(dir.id)}"`,
        ) +
        `</div></li>`
      );
    })
    .join('');
  const v = d.form?.values ?? {};
  const formHtml = d.form
    ? `<form data-form="ldapDirectory" class="contacts-form" novalidate><div class="contacts-grid">` +
      input('name', t('contacts.directory.name'), v.name ?? '') +
      input('host', t('contacts.directory.host'), v.host ?? '', 'text', d.form.invalid === 'host') +
      input(
        'port',
        t('contacts.directory.port'),
        v.port ?? '',
        'text',
        d.form.invalid === 'port',
        ' inputmode="numeric" placeholder="636"',
      ) +
      `<label class="contacts-input"><span>${e(t('contacts.directory.security'))}</span><select name="mode">` +
      `<option value="implicit-tls"${v.mode !== 'starttls' ? ' selected' : ''}>${e(t('contacts.directory.implicitTls'))}</option>` +
      `<option value="starttls"${v.mode === 'starttls' ? ' selected' : ''}>${e(t('contacts.directory.starttls'))}</option></select></label>` +
      input('baseDn', t('contacts.directory.baseDn'), v.baseDn ?? '') +
      input('bindDn', t('contacts.directory.bindDn'), v.bindDn ?? '') +
      input(
        'password',
        t('contacts.directory.password'),
        '',
        'password',
        d.form.invalid === 'password',
        ' autocomplete="off"',
      ) +
      `</div>` +
      (d.form.invalid
        ? `<p class="contacts-errors" role="alert">${e(t(`contacts.directory.invalid.${d.form.invalid}`))}</p>`
        : '') +
      `<div class="contacts-row"><button type="submit" class="contacts-primary">${e(t('contacts.directory.add'))}</button>${button('contacts.directory.cancel', t('contacts.cancel'))}</div></form>`
    : button('contacts.directory.add', t('contacts.directory.add'));
  return (
    `<section class="contacts-section" data-role="contacts-directories"><h2>${e(t('contacts.directory.title'))}</h2>` +
    `<p class="contacts-muted">${e(t('contacts.directory.help'))}</p>` +
    (rows ? `<ul class="contacts-directories">${rows}</ul>` : '') +
    formHtml +
    `</section>`
  );
}

function main(model: ContactsModel, ctx: ContactsViewContext): string {
  const { t } = ctx;
  const group = model.groups.find((g) => g.id === model.groupFilter);
  const confirms =
    model.confirm === 'purge'
      ? confirmBox(
          t('contacts.confirmPurge.text', {
            count: model.contacts.filter((c) => c.source === 'collected').length,
          }),
          'contacts.confirmPurge',
          t('contacts.purge.short'),
          t,
        )
      : model.confirm === 'deleteGroup' && group
        ? confirmBox(
            t('contacts.confirmDeleteGroup.text', { name: group.name }),
            'contacts.confirmDeleteGroup',
            t('contacts.group.delete'),
            t,
          )
        : model.confirm === 'delete' && model.checkedIds.length > 0
          ? confirmBox(
              t('contacts.confirmDeleteMany.text', { count: model.checkedIds.length }),
              'contacts.confirmDelete',
              t('contacts.delete'),
              t,
            )
          : '';
  const selected = model.contacts.find((c) => c.id === model.selectedId);
  const body = model.form
    ? form(model, ctx)
    : model.duplicates
      ? duplicates(model, ctx)
      : model.carddav.form || model.carddav.found || model.directories.form
        ? carddav(model, ctx) + directoriesSection(model, ctx)
        : selected
          ? detail(selected, model, ctx)
          : carddav(model, ctx) + directoriesSection(model, ctx);
  return `<section class="contacts-main">${notice(model, ctx)}${mergeBanner(model, ctx)}${confirms}${body}</section>`;
}

export function renderContactsPanel(model: ContactsModel, ctx: ContactsViewContext): string {
  return (
    `<section class="contacts-panel" data-panel="contacts" data-component="contacts-panel"${model.pending ? ' aria-busy="true"' : ''}>` +
    side(model, ctx) +
    list(model, ctx) +
    main(model, ctx) +
    `</section>`
  );
}

const P = 'html body #app .contacts-panel';

export const CONTACTS_CSS = `
html body #app .app-shell-view > div:has(> .contacts-panel) { flex: 1; min-block-size: 0; display: flex; flex-direction: column; }
${P} {
  flex: 1;
  display: grid;
  grid-template-columns: minmax(13rem, 16rem) minmax(16rem, 22rem) minmax(0, 1fr);
  block-size: 100%;
  min-block-size: 0;
  background: var(--vd-bg);
  color: var(--vd-text);
}
${P} > * { min-block-size: 0; overflow-y: auto; }
${P} .contacts-side { display: flex; flex-direction: column; gap: var(--vd-space-8); padding: var(--vd-space-16) var(--vd-space-12); background: var(--vd-plane-side); border-inline-end: 1px solid var(--vd-surface-border); }
${P} .contacts-side h1 { margin: 0; font-size: var(--vd-fs-lg); }
${P} .contacts-side h2 { margin: var(--vd-space-12) 0 0; color: var(--vd-text-muted); font-size: var(--vd-fs-xs); text-transform: uppercase; letter-spacing: 0.04em; }
${P} button { padding: var(--vd-space-4) var(--vd-space-10, 0.625rem); border: 1px solid var(--vd-surface-border); border-radius: var(--vd-radius-xs); background: var(--vd-bg-card); color: inherit; font: inherit; cursor: pointer; }
${P} button:hover { background: var(--vd-hover); }
${P} button[disabled] { opacity: 0.6; cursor: default; }
${P} .contacts-primary { background: var(--vd-action, var(--vd-accent)); color: var(--vd-action-contrast, var(--vd-accent-contrast)); border-color: transparent; }
${P} .contacts-primary:hover { background: var(--vd-action, var(--vd-accent)); filter: brightness(1.08); }
${P} .contacts-danger { background: var(--vd-danger); color: var(--vd-danger-contrast); border-color: var(--vd-danger); }
${P} .contacts-tools, ${P} .contacts-row { display: flex; flex-wrap: wrap; align-items: flex-end; gap: var(--vd-space-4) var(--vd-space-8); }
${P} .contacts-groups, ${P} .contacts-items, ${P} .contacts-directories, ${P} .contacts-books { margin: 0; padding: 0; list-style: none; }
${P} .contacts-group { display: flex; justify-content: space-between; inline-size: 100%; border: 0; background: none; text-align: start; padding: var(--vd-space-4) var(--vd-space-8); }
${P} .contacts-group[aria-current], ${P} .contacts-item[aria-current] { background: var(--vd-nav-active-bg); color: var(--vd-nav-active-text); }
${P} .contacts-list-pane { background: var(--vd-plane-list); border-inline-end: 1px solid var(--vd-surface-border); }
${P} .contacts-search { position: sticky; inset-block-start: 0; display: flex; flex-direction: column; gap: var(--vd-space-6); padding: var(--vd-space-12); background: var(--vd-plane-list); border-block-end: 1px solid var(--vd-surface-border); }
${P} input, ${P} select, ${P} textarea { box-sizing: border-box; min-inline-size: 0; padding: var(--vd-space-6) var(--vd-space-8); border: 1px solid var(--vd-field-border, var(--vd-surface-border)); border-radius: var(--vd-radius-xs); background: var(--vd-bg-card); color: inherit; font: inherit; }
${P} [aria-invalid="true"] { border-color: var(--vd-danger); }
${P} .contacts-item { display: flex; align-items: center; gap: var(--vd-space-8); inline-size: 100%; border: 0; border-block-end: 1px solid var(--vd-surface-border); border-radius: 0; background: none; text-align: start; padding: var(--vd-space-8) var(--vd-space-12); }
${P} [data-checked] > .contacts-item { background: var(--vd-hover); box-shadow: inset 3px 0 0 var(--vd-accent); }
${P} .contacts-item-text { display: flex; flex-direction: column; flex: 1; min-inline-size: 0; }
${P} .contacts-item-text > span { overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
${P} .contacts-item-name { font-weight: 600; }
${P} .contacts-avatar { display: inline-grid; place-items: center; flex: none; inline-size: 2rem; block-size: 2rem; border-radius: 50%; background: var(--vd-avatar-2, var(--vd-accent)); color: #fff; font-size: var(--vd-fs-xs); font-weight: 700; object-fit: cover; }
${P} .contacts-avatar-large { inline-size: 4rem; block-size: 4rem; font-size: var(--vd-fs-lg); }
${P} .contacts-tag { padding: 0 var(--vd-space-6); border: 1px solid var(--vd-surface-border); border-radius: var(--vd-radius-sm); color: var(--vd-text-muted); font-size: var(--vd-fs-2xs, 0.7rem); }
${P} .contacts-muted { color: var(--vd-text-muted); font-size: var(--vd-fs-sm); }
${P} .contacts-empty { padding: var(--vd-space-16); }
${P} .contacts-main { padding: var(--vd-space-16) var(--vd-space-24) var(--vd-space-40); display: flex; flex-direction: column; gap: var(--vd-space-16); }
${P} .contacts-card header, ${P} .contacts-duplicates header { display: flex; align-items: center; gap: var(--vd-space-12); margin-block-end: var(--vd-space-12); }
${P} .contacts-card h2 { margin: 0; font-size: var(--vd-fs-xl); }
${P} .contacts-fields { display: grid; grid-template-columns: max-content 1fr; gap: var(--vd-space-6) var(--vd-space-16); margin: var(--vd-space-16) 0; }
${P} .contacts-field { display: contents; }
${P} .contacts-field dt { color: var(--vd-text-muted); }
${P} .contacts-field dd { margin: 0; overflow-wrap: anywhere; white-space: pre-line; }
${P} .contacts-notes { white-space: pre-wrap; }
${P} .contacts-notice, ${P} .contacts-suggestion, ${P} .contacts-selection, ${P} .contacts-merged { margin: 0; padding: var(--vd-space-8) var(--vd-space-12); border: 1px solid var(--vd-info-border); border-radius: var(--vd-radius-xs); background: var(--vd-info-bg); color: var(--vd-info-text); display: flex; flex-wrap: wrap; gap: var(--vd-space-8); align-items: center; }
${P} .contacts-merged { display: block; }
${P} .contacts-merged ul { margin: var(--vd-space-4) 0 var(--vd-space-8); }
${P} .contacts-list-pane .contacts-suggestion, ${P} .contacts-list-pane .contacts-selection { margin: var(--vd-space-8) var(--vd-space-12); }
${P} .contacts-notice[role="alert"], ${P} .contacts-errors { border-color: var(--vd-alert-border); background: var(--vd-alert-bg); color: var(--vd-alert-text); }
${P} .contacts-errors { margin: 0; padding: var(--vd-space-6) var(--vd-space-8) var(--vd-space-6) var(--vd-space-24); border: 1px solid var(--vd-alert-border); border-radius: var(--vd-radius-xs); }
${P} p.contacts-errors { padding-inline-start: var(--vd-space-8); }
${P} .contacts-ok { color: var(--vd-success-text, inherit); }
${P} .contacts-confirm { padding: var(--vd-space-12); border: 1px solid var(--vd-warning-border); border-radius: var(--vd-radius-xs); background: var(--vd-warning-bg); display: flex; flex-wrap: wrap; gap: var(--vd-space-8); align-items: center; }
${P} .contacts-confirm p { flex-basis: 100%; margin: 0; }
${P} .contacts-form { display: flex; flex-direction: column; gap: var(--vd-space-12); max-inline-size: 46rem; }
${P} .contacts-form h2 { margin: 0; }
${P} fieldset { margin: 0; padding: var(--vd-space-12); border: 1px solid var(--vd-surface-border); border-radius: var(--vd-radius-sm); display: flex; flex-direction: column; gap: var(--vd-space-8); }
${P} legend { padding: 0 var(--vd-space-4); font-weight: 600; }
${P} .contacts-grid { display: grid; grid-template-columns: repeat(auto-fill, minmax(12rem, 1fr)); gap: var(--vd-space-8); }
${P} .contacts-input { display: flex; flex-direction: column; gap: 2px; flex: 1; }
${P} .contacts-input > span { color: var(--vd-text-muted); font-size: var(--vd-fs-sm); }
${P} .contacts-check { display: inline-flex; align-items: center; gap: var(--vd-space-4); }
${P} .contacts-checks { display: flex; flex-wrap: wrap; gap: var(--vd-space-8) var(--vd-space-16); }
${P} .contacts-photo { display: flex; align-items: center; gap: var(--vd-space-8); }
${P} .contacts-section { padding: var(--vd-space-16); border: 1px solid var(--vd-surface-border); border-radius: var(--vd-radius-lg); background: var(--vd-bg-card); display: flex; flex-direction: column; gap: var(--vd-space-8); max-inline-size: 46rem; }
${P} .contacts-section h2 { margin: 0; font-size: var(--vd-fs-lg); }
${P} .contacts-directory { display: flex; justify-content: space-between; flex-wrap: wrap; gap: var(--vd-space-8); padding: var(--vd-space-8) 0; border-block-end: 1px solid var(--vd-surface-border); }
${P} .contacts-duplicate { padding: var(--vd-space-12); border: 1px solid var(--vd-surface-border); border-radius: var(--vd-radius-sm); margin-block-end: var(--vd-space-8); }
html body #vd-recipient-suggestions { position: absolute; z-index: 6; box-sizing: border-box; margin: 0; padding: var(--vd-space-4) 0; max-block-size: 16rem; overflow-y: auto; list-style: none; border: 1px solid var(--vd-surface-border); border-radius: var(--vd-radius-sm); background: var(--vd-bg-elevated, var(--vd-bg-card)); box-shadow: 0 4px 16px rgb(0 0 0 / 0.12); }
html body #vd-recipient-suggestions[hidden] { display: none; }
html body #vd-recipient-suggestions [role="option"] { padding: var(--vd-space-4) var(--vd-space-12); cursor: pointer; overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
html body #vd-recipient-suggestions [role="option"] span { color: var(--vd-text-muted); }
html body #vd-recipient-suggestions [role="option"]:hover, html body #vd-recipient-suggestions [aria-selected="true"] { background: var(--vd-hover); }
`;
