// The contact list printed from the hidden sandboxed frame, in the frame every
// print page shares.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import type { Contact } from '../contacts/records.ts';
import { postalAddressLine } from '../contacts/records.ts';
import { printDocument, type PrintOptions } from '../host/print-page.ts';

const e = escapeHtml;

const CONTACTS_STYLE =
  '@page{size:A4 portrait;margin:14mm 14mm 16mm}body{font:10pt/1.4 system-ui,sans-serif;color:#000}' +
  'h1{font-size:15pt;margin:0 0 10pt}.contacts{columns:2;column-gap:10mm}' +
  '.contact{break-inside:avoid;margin:0 0 8pt}.contact h2{font-size:11pt;margin:0}' +
  '.role{color:#333;margin:0}.contact p{margin:0}footer{margin-top:12pt;font-size:9pt;color:#333}';

/** A contact list: the title (and group), each contact's name, role line, addresses and phones. */
export function contactListPrintPage(
  contacts: readonly Contact[],
  groupName: string | null,
  options: PrintOptions,
): string {
  const { t, locale } = options;
  const title = groupName ? `${t('app.contacts.title')} — ${groupName}` : t('app.contacts.title');
  const typed = (value: string, label?: string) =>
    `<p>${label ? `${e(label)} : ` : ''}${e(value)}</p>`;
  const cards = contacts
    .map((c) => {
      const role = [c.jobTitle, c.department, c.organization].filter(Boolean).join(' · ');
      const postal = postalAddressLine(c.postalAddress);
      return (
        `<section class="contact"><h2>${e(c.displayName)}</h2>` +
        (role ? `<p class="role">${e(role)}</p>` : '') +
        c.emails.map((m) => typed(m.address, m.label)).join('') +
        c.phones.map((p) => typed(p.number, p.label)).join('') +
        (postal ? `<p>${e(postal)}</p>` : '') +
        '</section>'
      );
    })
    .join('');
  const date = new Intl.DateTimeFormat(locale, { dateStyle: 'long' }).format(new Date());
  return printDocument(
    locale,
    title,
    CONTACTS_STYLE,
    `<h1>${e(title)}</h1><div class="contacts">${cards}</div>` +
      `<footer>${e(t('agenda.print.printedOn', { date }))}</footer>`,
  );
}
