// The signatures page: signatures shared by several accounts and those kept
// by one, their editor, and which one each account uses by default.

import { sanitizeEditableHtml } from '../mail/editable-html.ts';
import type { Identity, RegistryEntry, Signature } from '../accounts/registry.ts';
import {
  isShared,
  listSharedSignatures,
  nextSharedSignatureId,
  removeSignature,
  upsertSignature,
} from '../accounts/signatures.ts';
import { accountChange, accountEntries, type AccountServices } from './account-services.ts';
import { button, checkbox, esc, form, input } from './page-markup.ts';
import {
  textField,
  ticked,
  type FormFields,
  type PageView,
  type SettingsPage,
} from './settings-page.ts';

type View = PageView<AccountServices>;

/** A signature's name: the one typed, else the text's first line cut to 40 characters. */
export function signatureName(typed: string, text: string): string {
  const name = typed.trim();
  if (name) return name;
  return [...(text.split('\n').find((line) => line.trim() !== '') ?? '').trim()]
    .slice(0, 40)
    .join('');
}

const htmlToText = (html: string): string =>
  html
    .replace(/<br\s*\/?>/gi, '\n')
    .replace(/<\/(p|div|li)>/gi, '\n')
    .replace(/<[^>]*>/g, '')
    .replace(/&nbsp;/g, ' ')
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&#39;/g, "'")
    .replace(/&amp;/g, '&')
    .replace(/\n{3,}/g, '\n\n')
    .trim();

/** The editor's HTML, sanitised, and its text. */
export function signatureContent(fields: FormFields): { html: string; text: string } {
  const html = sanitizeEditableHtml(textField(fields, 'html'));
  const text = textField(fields, 'text').trim() || htmlToText(html);
  return { html, text };
}

function editor(v: View, html: string): string {
  return (
    `<div class="settings-editor" data-role="signature-editor">` +
    `<div contenteditable="true" role="textbox" aria-multiline="true" data-name="html" aria-label="${esc(v.t('settings.signatures.text'))}">${sanitizeEditableHtml(html)}</div>` +
    `<input type="hidden" name="html" value="${esc(sanitizeEditableHtml(html))}"></div>`
  );
}

function signatureForm(v: View, list: RegistryEntry[]): string {
  const editing = v.state('signatures').editing as
    { kind: 'shared' | 'own'; id: string; accountId?: string } | undefined;
  if (!editing) return '';
  if (editing.kind === 'shared') {
    const shared = listSharedSignatures(list).find((s) => s.id === editing.id);
    return form(
      'settings.signature.save',
      `<input type="hidden" name="id" value="${esc(editing.id)}">` +
        input('name', v.t('settings.signatures.name'), shared?.name ?? '', ' maxlength="80"') +
        editor(v, shared?.html ?? esc(shared?.text ?? '').replace(/\n/g, '<br>')) +
        `<fieldset class="settings-group"><legend>${esc(v.t('settings.signatures.accounts'))}</legend>` +
        list
          .map(
            (e) =>
              `<label class="settings-check"><input type="checkbox" name="accounts" value="${esc(e.account.id)}"${shared?.accountIds.includes(e.account.id) ? ' checked' : ''}><span>${esc(e.account.displayName)}</span></label>`,
          )
          .join('') +
        `</fieldset>`,
      v.t('settings.save'),
    );
  }
  const entry = list.find((e) => e.account.id === editing.accountId);
  if (!entry) return '';
  const main = editing.id === 'main';
  const own = main ? null : (entry.identity.signatures ?? []).find((s) => s.id === editing.id);
  const html = main
    ? (entry.identity.signatureHtml ?? esc(entry.identity.signature ?? '').replace(/\n/g, '<br>'))
    : (own?.html ?? esc(own?.text ?? '').replace(/\n/g, '<br>'));
  const key = main ? 'main' : editing.id;
  const isNew = (entry.identity.newMessageSignature ?? 'main') === key;
  const isReply = (entry.identity.replySignature ?? 'main') === key;
  return form(
    'settings.signature.saveOwn',
    `<input type="hidden" name="id" value="${esc(editing.id)}"><input type="hidden" name="accountId" value="${esc(entry.account.id)}">` +
      (main
        ? ''
        : input('name', v.t('settings.signatures.name'), own?.name ?? '', ' maxlength="80"')) +
      editor(v, html) +
      checkbox('defaultNew', isNew, v.t('settings.signatures.defaultNew')) +
      checkbox('defaultReply', isReply, v.t('settings.signatures.defaultReply')),
    v.t('settings.save'),
  );
}
export const signaturesPage: SettingsPage<AccountServices> = {
  id: 'signatures',
  shown: (v) => accountEntries(v).length > 0,
  render(v) {
    const list = accountEntries(v);
    const shared = listSharedSignatures(list);
    const confirming = v.state('signatures').confirmDelete as string | undefined;
    const row = (
      key: string,
      name: string,
      detail: string,
      editAttrs: string,
      badges: string,
      deleteAction: string,
    ) =>
      `<li data-role="signature-row" data-signature="${esc(key)}"><button type="button" ${editAttrs}><strong>${esc(name)}</strong>${detail ? `<small>${esc(detail)}</small>` : ''}</button>${badges}` +
      button(
        deleteAction,
        v.t(
          confirming === key
            ? deleteAction === 'settings.signature.delete'
              ? 'settings.signatures.deleteConfirm'
              : 'settings.signatures.deleteOwnConfirm'
            : 'settings.signatures.delete',
        ),
        ` ${editAttrs.replace(/data-action="[^"]*"/, '')}`,
      ) +
      `</li>`;
    const badge = (text: string) => `<span class="settings-badge">${esc(text)}</span>`;
    return (
      `<ul class="settings-signatures" data-role="shared-signatures">` +
      shared
        .map((s) =>
          row(
            `shared:${s.id}`,
            s.name,
            v.t('settings.signatures.usedBy', { count: s.accountIds.length }),
            `data-action="settings.signature.select" data-kind="shared" data-id="${esc(s.id)}"`,
            '',
            'settings.signature.delete',
          ),
        )
        .join('') +
      `</ul>` +
      button(
        'settings.signature.select',
        v.t('settings.signatures.new'),
        ' data-kind="shared" data-id="" class="vd-primary"',
      ) +
      list
        .map((entry) => {
          const { identity, account } = entry;
          const own: Signature[] = (identity.signatures ?? []).filter((s) => !isShared(s.id));
          const mainText = identity.signature ?? '';
          const defaults = (key: string) =>
            ((identity.newMessageSignature ?? 'main') === key
              ? badge(v.t('settings.signatures.badge.new'))
              : '') +
            ((identity.replySignature ?? 'main') === key
              ? badge(v.t('settings.signatures.badge.reply'))
              : '');
          const rows = [
            ...(mainText.trim() || identity.signatureHtml
              ? [
                  row(
                    `${account.id}:main`,
                    v.t('settings.accounts.identity.signature.main'),
                    mainText.split('\n')[0] ?? '',
                    `data-action="settings.signature.select" data-kind="own" data-id="main" data-account-id="${esc(account.id)}"`,
                    defaults('main'),
                    'settings.signature.deleteOwn',
                  ),
                ]
              : []),
            ...own.map((s) =>
              row(
                `${account.id}:${s.id}`,
                s.name,
                '',
                `data-action="settings.signature.select" data-kind="own" data-id="${esc(s.id)}" data-account-id="${esc(account.id)}"`,
                defaults(s.id),
                'settings.signature.deleteOwn',
              ),
            ),
          ];
          return (
            `<h3>${esc(account.displayName)}</h3><ul class="settings-signatures" data-account-id="${esc(account.id)}">${rows.join('')}</ul>` +
            button(
              'settings.signature.select',
              v.t('settings.signatures.newOwn'),
              ` data-kind="own" data-id="" data-account-id="${esc(account.id)}"`,
            )
          );
        })
        .join('') +
      signatureForm(v, list)
    );
  },
  escape(page) {
    if (!page.state('signatures').editing) return false;
    page.setState('signatures', { editing: undefined });
    return true;
  },
  actions: {
    'settings.signature.select': (data, page) => {
      const kind = data('data-kind') === 'own' ? 'own' : 'shared';
      const list = accountEntries(page);
      let id = data('data-id') ?? '';
      if (!id) {
        const ids = list.flatMap((e) => (e.identity.signatures ?? []).map((s) => s.id));
        id = kind === 'shared' ? nextSharedSignatureId(ids) : `own-${Date.now().toString(36)}`;
      }
      page.setState('signatures', {
        editing: { kind, id, accountId: data('data-account-id') ?? undefined },
        confirmDelete: undefined,
      });
    },
    'settings.signature.delete': async (data, page) => {
      const id = data('data-id') ?? '';
      if (page.state('signatures').confirmDelete !== `shared:${id}`)
        return page.setState('signatures', { confirmDelete: `shared:${id}` });
      const port = page.services.accounts!;
      await accountChange(page, async () => {
        for (const entry of accountEntries(page))
          if ((entry.identity.signatures ?? []).some((s) => s.id === id))
            await port.updateAccountIdentity(entry.account.id, clearedIdentity(entry.identity, id));
      });
      page.setState('signatures', { confirmDelete: undefined, editing: undefined });
    },
    'settings.signature.deleteOwn': async (data, page) => {
      const id = data('data-id') ?? '';
      const accountId = data('data-account-id') ?? '';
      const key = `${accountId}:${id}`;
      if (page.state('signatures').confirmDelete !== key)
        return page.setState('signatures', { confirmDelete: key });
      const entry = accountEntries(page).find((e) => e.account.id === accountId);
      if (!entry) return;
      const change: Partial<Identity> =
        id === 'main'
          ? { signature: undefined, signatureHtml: undefined }
          : clearedIdentity(entry.identity, id);
      await accountChange(page, () =>
        page.services.accounts!.updateAccountIdentity(accountId, change),
      );
      page.setState('signatures', { confirmDelete: undefined, editing: undefined });
    },
  },
  forms: {
    'settings.signature.save': async (fields, page) => {
      const id = textField(fields, 'id');
      const { html, text } = signatureContent(fields);
      const name = signatureName(textField(fields, 'name'), text);
      if ((!text && !html) || !name) return;
      const chosen = fields.getAll('accounts').map(String);
      const signature: Signature = { id, name, text, ...(html ? { html } : {}) };
      const port = page.services.accounts!;
      await accountChange(page, async () => {
        for (const entry of accountEntries(page)) {
          const has = (entry.identity.signatures ?? []).some((s) => s.id === id);
          if (chosen.includes(entry.account.id))
            await port.updateAccountIdentity(entry.account.id, {
              signatures: upsertSignature(entry.identity, signature).signatures,
            });
          else if (has)
            await port.updateAccountIdentity(entry.account.id, clearedIdentity(entry.identity, id));
        }
      });
      page.setState('signatures', { editing: undefined });
    },
    'settings.signature.saveOwn': async (fields, page) => {
      const id = textField(fields, 'id');
      const accountId = textField(fields, 'accountId');
      const entry = accountEntries(page).find((e) => e.account.id === accountId);
      if (!entry) return;
      const { html, text } = signatureContent(fields);
      const key = id === 'main' ? 'main' : id;
      const change: Partial<Identity> = {};
      if (id === 'main') {
        change.signature = text || undefined;
        change.signatureHtml = html || undefined;
      } else {
        const name = signatureName(textField(fields, 'name'), text);
        if ((!text && !html) || !name) return;
        change.signatures = upsertSignature(entry.identity, {
          id,
          name,
          text,
          ...(html ? { html } : {}),
        }).signatures;
      }
      const pick = (ticks: boolean, current: string | undefined) => {
        const now = current ?? 'main';
        if (ticks) return key === 'main' ? undefined : key;
        // Unticking the default that pointed here sets it back to the main signature.
        return now === key ? undefined : current;
      };
      change.newMessageSignature = pick(
        ticked(fields, 'defaultNew'),
        entry.identity.newMessageSignature,
      );
      change.replySignature = pick(ticked(fields, 'defaultReply'), entry.identity.replySignature);
      await accountChange(page, () =>
        page.services.accounts!.updateAccountIdentity(accountId, change),
      );
      page.setState('signatures', { editing: undefined });
    },
  },
};

/** The identity without one signature, its defaults that pointed to it cleared. */
function clearedIdentity(identity: Identity, id: string): Partial<Identity> {
  const rest = removeSignature(identity, id);
  return {
    signatures: rest.signatures,
    newMessageSignature: rest.newMessageSignature,
    replySignature: rest.replySignature,
  };
}
