/**
 * The clinical validation tab: the queue of reports whose patient is not
 * certain, and the detail where the practitioner confirms which patient or
 * dismisses the report. The page only asks; the agent runs the clinical chain
 * again on every decision.
 */

import { api } from './api.ts';
import { el } from './dom.ts';
import { t } from './i18n.ts';
import { reviewReasonText, type ReviewReason } from './review-reasons.ts';

export interface ValidationSummary {
  readonly id: string;
  readonly status: 'pending' | 'confirmed' | 'rejected';
  readonly title: string;
  readonly issuedAt: string;
  readonly typeCode: { readonly code: string; readonly display: string };
  readonly source: string;
  readonly fromOcr: boolean;
  readonly claimed: {
    readonly name?: string;
    readonly birthDate?: string;
    readonly sex?: string;
    readonly matricule?: string;
  };
  readonly reasons: readonly ReviewReason[];
  readonly confirmable: boolean;
  readonly decidedAt?: string;
  readonly decidedBy?: string;
  readonly documentId?: string;
}

interface VerifiedIns {
  readonly matricule: string;
  readonly kind: string;
  readonly birthName: string;
  readonly firstNames: string;
  readonly birthDate: string;
  readonly sex: string;
  readonly verifiedAt: string;
  readonly service: string;
}

interface Finding {
  readonly code?: string;
  readonly label: string;
  readonly value: string;
  readonly unit?: string;
  readonly referenceRange?: string;
  readonly abnormalFlag?: string;
}

export interface ValidationDetail extends ValidationSummary {
  readonly candidates: readonly { readonly label: string }[];
  readonly suggestedIns?: VerifiedIns;
  readonly findings: readonly Finding[];
  readonly narrative: string;
  readonly note?: string;
  readonly messageRowId: string;
  readonly messageDate: string;
  readonly messageFrom: string;
  readonly messageLanguage: string;
}

interface QueueAnswer {
  readonly status: { readonly insi: boolean };
  readonly pending: number;
  readonly items: readonly ValidationSummary[];
}

/** What the tab needs of the page around it. */
export interface ValidationHost {
  readonly account: string;
  /** Who signs a decision: the current account's address. */
  readonly address: string | null;
  readonly rows: HTMLElement;
  readonly reader: HTMLElement;
  /** False once another render started: a late answer is then dropped. */
  stillCurrent(): boolean;
  /**
   * Takes the reader for an opening: the check answers false once anything
   * else was opened since, so a late answer never covers it (nor wipes a note
   * being typed in the same entry opened again).
   */
  claimReader(): () => boolean;
  act(run: () => Promise<void>): Promise<void>;
  toast(text: string): void;
  formatDate(iso: string | null | undefined, withTime?: boolean): string;
  openSource(messageRowId: string, back: () => void): void;
  /** The pending count changed: the tab's badge follows. */
  pendingChanged(n: number): void;
  /** The rows shown, for the list's keyboard, and the one selected. */
  listed(entries: Array<{ key: string; open: () => void }>): void;
  selected(id: string): void;
}

/** Pending entries first; within each group the agent's order is kept. */
export function orderValidations(items: readonly ValidationSummary[]): ValidationSummary[] {
  return [
    ...items.filter((i) => i.status === 'pending'),
    ...items.filter((i) => i.status !== 'pending'),
  ];
}

/** A birth date is a calendar day: read in UTC so that no time zone moves it. */
export function calendarDate(iso: string | undefined, language: string): string {
  if (!iso) return '';
  const date = new Date(/^\d{4}-\d{2}-\d{2}$/.test(iso) ? `${iso}T00:00:00Z` : iso);
  if (Number.isNaN(date.getTime())) return iso;
  return new Intl.DateTimeFormat(language, { dateStyle: 'medium', timeZone: 'UTC' }).format(date);
}

const SOURCE_KEYS: Readonly<Record<string, string>> = {
  hprim: 'validation.sourceHprim',
  attachment: 'validation.sourceAttachment',
  body: 'validation.sourceBody',
};

function reasonList(reasons: readonly ReviewReason[], withDetails: boolean): HTMLElement {
  return el(
    'ul',
    { class: 'validation-reasons' },
    ...reasons.map((reason) => {
      const text = reviewReasonText(reason);
      return el(
        'li',
        {},
        el('strong', {}, text.label),
        ...(withDetails ? text.details.map((d) => el('p', { class: 'hint' }, d)) : []),
      );
    }),
  );
}

/** The queue: a bar with the counts and the scan, then one row per entry, pending first. */
export async function renderValidationView(host: ValidationHost, selectedId: string | null) {
  const queue = await api<QueueAnswer>(
    `validations?account=${encodeURIComponent(host.account)}&status=all`,
  );
  if (!host.stillCurrent()) return;
  const items = orderValidations(queue.items);
  const settled = items.length - queue.pending;
  host.pendingChanged(queue.pending);
  const scan = el(
    'button',
    { type: 'button', id: 'validation-scan' },
    t('validationQueue.scanButton'),
  );
  scan.addEventListener(
    'click',
    () =>
      void host.act(async () => {
        const report = await api<{ scanned: number; queued: number }>('validation-scan', {
          method: 'POST',
          body: { account: host.account },
        });
        host.toast(t('validationQueue.scanToast', report));
        await renderValidationView(host, selectedId);
      }),
  );
  const bar = el(
    'div',
    { class: 'validation-bar' },
    el(
      'span',
      {},
      t('validationQueue.pending', { n: queue.pending }) +
        (settled > 0 ? t('validationQueue.settledSuffix', { n: settled }) : ''),
    ),
    scan,
  );
  const lead: HTMLElement[] = [bar];
  if (!queue.status.insi) lead.push(el('p', { class: 'note' }, t('validationQueue.chainNote')));
  host.rows.removeAttribute('aria-busy');
  // The counts and the scan sit above the list: a listbox holds only its options.
  document.getElementById('validation-lead')?.remove();
  host.rows.before(el('div', { id: 'validation-lead' }, ...lead));
  if (items.length === 0) {
    host.rows.replaceChildren(
      el(
        'div',
        { class: 'empty-state', role: 'status' },
        el('strong', {}, t('validationQueue.emptyTitle')),
        el('p', {}, t('validationQueue.emptyNote')),
      ),
    );
    host.listed([]);
    host.reader.replaceChildren(el('p', { class: 'empty' }, t('empty.selectEntry')));
    return;
  }
  const select = (id: string) => {
    host.selected(id);
    for (const node of host.rows.querySelectorAll<HTMLElement>('[data-key]')) {
      const on = node.dataset['key'] === id;
      node.setAttribute('aria-selected', String(on));
      node.tabIndex = on ? 0 : -1;
    }
    void host.act(() => openValidation(host, id));
  };
  const chosen =
    items.find((i) => i.id === selectedId) ??
    items.find((i) => i.status === 'pending') ??
    items[0]!;
  host.listed(items.map((item) => ({ key: item.id, open: () => select(item.id) })));
  host.selected(chosen.id);
  host.rows.replaceChildren(
    ...items.map((item) => {
      const decided =
        item.status === 'pending'
          ? null
          : t(
              item.status === 'confirmed'
                ? 'validationQueue.confirmedOn'
                : 'validationQueue.rejectedOn',
              {
                date: host.formatDate(item.decidedAt),
              },
            );
      const node = el(
        'div',
        {
          class: `row validation-row status-${item.status}`,
          role: 'option',
          'data-key': item.id,
          'aria-selected': String(item.id === chosen.id),
          tabindex: item.id === chosen.id ? '0' : '-1',
        },
        el(
          'div',
          { class: 'row-main' },
          el(
            'div',
            { class: 'row-head' },
            el(
              'span',
              { class: 'row-title' },
              item.claimed.name ?? t('validationQueue.unknownPatient'),
            ),
            el('time', {}, host.formatDate(item.issuedAt)),
          ),
          el('div', { class: 'row-meta' }, item.title),
          decided
            ? el('div', { class: 'row-meta' }, decided)
            : el(
                'div',
                { class: 'row-flag' },
                item.reasons.map((r) => reviewReasonText(r).label).join(' · '),
              ),
        ),
      );
      node.addEventListener('click', () => select(item.id));
      return node;
    }),
  );
  await openValidation(host, chosen.id);
}

/** One entry: what the report claims beside what the teleservice returned, and the decision. */
export async function openValidation(host: ValidationHost, id: string): Promise<void> {
  const mine = host.claimReader();
  const entry = await api<ValidationDetail>(`validation?id=${encodeURIComponent(id)}`);
  if (!host.stillCurrent() || !mine()) return;
  const lang = document.documentElement.lang || 'fr';
  const source = el('button', { type: 'button', class: 'link-button' }, t('validation.viewSource'));
  source.addEventListener('click', () =>
    host.openSource(entry.messageRowId, () => void host.act(() => openValidation(host, id))),
  );
  const claimed = entry.claimed;
  const claimedLines = [
    claimed.name ? t('validation.claimedName', { value: claimed.name }) : null,
    claimed.birthDate
      ? t('validation.claimedBirthDate', { value: calendarDate(claimed.birthDate, lang) })
      : null,
    claimed.matricule ? t('validation.claimedMatricule', { value: claimed.matricule }) : null,
  ].filter((line): line is string => line !== null);
  const ins = entry.suggestedIns;
  const findings =
    entry.findings.length === 0
      ? el('p', { class: 'hint' }, t('validation.noFindings'))
      : el(
          'div',
          {},
          el(
            'ul',
            { class: 'findings' },
            ...entry.findings.map((f) =>
              el(
                'li',
                {},
                [
                  f.code ? `${f.code} — ` : '',
                  `${f.label} : ${f.value}`,
                  f.unit ? ` ${f.unit}` : '',
                  f.referenceRange
                    ? ` (${t('validation.referenceRange', { range: f.referenceRange })})`
                    : '',
                  f.abnormalFlag ? ` [${f.abnormalFlag}]` : '',
                ].join(''),
              ),
            ),
          ),
          el('p', { class: 'hint' }, t('validation.valuesNote')),
        );
  const typed = typedNote(host.reader, entry.id);
  host.reader.replaceChildren(
    el(
      'article',
      { class: 'validation', lang: entry.messageLanguage, 'data-entry': entry.id },
      el('h1', {}, entry.title),
      el(
        'p',
        { class: 'hint' },
        [
          entry.typeCode.display ? `${entry.typeCode.display} (LOINC ${entry.typeCode.code})` : '',
          t('validation.sourceMeta', {
            date: host.formatDate(entry.messageDate),
            sender: entry.messageFrom,
          }),
          t(SOURCE_KEYS[entry.source] ?? 'validation.sourceBody'),
        ]
          .filter(Boolean)
          .join(' · '),
      ),
      source,
      el('h2', {}, t('validation.question', { title: entry.title })),
      reasonList(entry.reasons, true),
      el(
        'div',
        { class: 'validation-compare' },
        el(
          'section',
          { class: 'claimed' },
          el('h3', {}, t('validation.claimedHead')),
          ...(claimedLines.length > 0
            ? claimedLines.map((line) => el('p', {}, line))
            : [el('p', {}, t('validation.claimedEmpty'))]),
          el('p', { class: 'hint' }, t('validation.claimedFootnote')),
        ),
        el(
          'section',
          { class: 'verified' },
          el('h3', {}, t('validation.verifiedHead')),
          ...(ins
            ? [
                el(
                  'p',
                  {},
                  t('validation.verifiedLine', {
                    names: `${ins.birthName} ${ins.firstNames}`.trim(),
                    birthDate: calendarDate(ins.birthDate, lang),
                    sex: ins.sex,
                  }),
                ),
                el(
                  'p',
                  { class: 'ins' },
                  t('validation.verifiedIns', { matricule: ins.matricule, kind: ins.kind }),
                ),
                el(
                  'p',
                  { class: 'hint' },
                  t('validation.verifiedBy', {
                    date: host.formatDate(ins.verifiedAt, true),
                    service: ins.service,
                  }),
                ),
              ]
            : [el('p', {}, t('validation.unverifiedNote'))]),
        ),
      ),
      entry.candidates.length > 0
        ? el(
            'section',
            {},
            el('h3', {}, t('validation.candidatesHead')),
            el('ul', {}, ...entry.candidates.map((c) => el('li', {}, c.label))),
          )
        : null,
      el(
        'section',
        {},
        el('h3', {}, t('validation.contentHead')),
        entry.fromOcr ? el('p', { class: 'ocr-mark' }, t('validation.contentOcr')) : null,
        findings,
        el('h4', {}, t('validation.contentVerbatim')),
        el('pre', { class: 'narrative' }, entry.narrative),
      ),
      decisionBlock(host, entry),
    ),
  );
  typed();
}

/**
 * The dismissal note being typed in an entry drawn again (opened a second time, its
 * answer coming after the first): what puts its text, caret and focus back.
 */
function typedNote(reader: HTMLElement, id: string): () => void {
  const shown = reader.querySelector<HTMLElement>('article.validation');
  const old = reader.querySelector<HTMLInputElement>('#validation-reject-note');
  if (shown?.dataset['entry'] !== id || !old?.value) return () => {};
  const { value, selectionStart, selectionEnd } = old;
  const focused = document.activeElement === old;
  return () => {
    const note = reader.querySelector<HTMLInputElement>('#validation-reject-note');
    if (!note) return;
    note.value = value;
    if (!focused) return;
    note.focus();
    note.setSelectionRange(selectionStart, selectionEnd);
  };
}

function decisionBlock(host: ValidationHost, entry: ValidationDetail): HTMLElement {
  const by = host.address ?? t('common.unknownUser');
  const refresh = () => renderValidationView(host, entry.id);
  if (entry.status !== 'pending') {
    const reopen = el(
      'button',
      { type: 'button', id: 'validation-reopen' },
      t('validation.reopen'),
    );
    reopen.addEventListener(
      'click',
      () =>
        void host.act(async () => {
          await api('validation-reopen', { method: 'POST', body: { id: entry.id } });
          host.toast(t('validation.reopenedToast'));
          await refresh();
        }),
    );
    const date = host.formatDate(entry.decidedAt, true);
    const who = entry.decidedBy ?? '';
    const line =
      entry.status === 'confirmed'
        ? t('validation.confirmedBy', { by: who, date }) +
          (entry.documentId ? t('validation.confirmedDocTail', { id: entry.documentId }) : '')
        : t('validation.rejectedBy', { by: who, date }) +
          (entry.note ? t('validation.rejectedNoteTail', { note: entry.note }) : '');
    return el('section', { class: 'validation-decision' }, el('p', {}, line), reopen);
  }
  const block = el(
    'section',
    { class: 'validation-decision' },
    el('p', { class: 'hint' }, t('validation.pendingNote')),
  );
  const ins = entry.suggestedIns;
  if (ins && entry.confirmable) {
    const choice = el('select', { id: 'validation-confidentiality' });
    choice.append(
      el('option', { value: '', selected: true }, t('validation.confidentialityPlaceholder')),
    );
    for (const code of ['N', 'R', 'V'])
      choice.append(el('option', { value: code }, t(`validation.confidentiality${code}`)));
    const name = `${ins.firstNames.split(/\s+/)[0] ?? ''} ${ins.birthName}`.trim();
    const confirm = el(
      'button',
      { type: 'button', id: 'validation-confirm', class: 'primary', disabled: true },
      t('validation.confirmButton', { name }),
    );
    const required = el(
      'p',
      { class: 'hint', id: 'validation-confidentiality-note' },
      t('validation.confidentialityRequiredNote'),
    );
    choice.setAttribute('aria-describedby', required.id);
    choice.addEventListener('change', () => {
      confirm.disabled = choice.value === '';
      required.hidden = choice.value !== '';
    });
    confirm.addEventListener(
      'click',
      () =>
        void host.act(async () => {
          confirm.disabled = true;
          try {
            const done = await api<{ document: { status: 'delivered' | 'ready' } }>('validate', {
              method: 'POST',
              body: {
                id: entry.id,
                decision: 'confirm',
                by,
                matricule: ins.matricule,
                confidentialityCode: choice.value,
              },
            });
            host.toast(
              t(
                done.document.status === 'delivered'
                  ? 'validation.deliveredToast'
                  : 'validation.producedToast',
              ),
            );
          } finally {
            confirm.disabled = choice.value === '';
          }
          await refresh();
        }),
    );
    block.append(
      el(
        'div',
        { class: 'field' },
        el('label', { for: choice.id }, t('validation.confidentialityLabel')),
        choice,
        required,
      ),
      confirm,
    );
  } else {
    block.append(el('p', { class: 'note' }, t('validation.cannotConfirmNote')));
  }
  const note = el('input', { type: 'text', id: 'validation-reject-note', autocomplete: 'off' });
  const reject = el(
    'button',
    { type: 'button', id: 'validation-reject' },
    t('validation.rejectButton'),
  );
  reject.addEventListener(
    'click',
    () =>
      void host.act(async () => {
        reject.disabled = true;
        try {
          await api('validate', {
            method: 'POST',
            body: { id: entry.id, decision: 'reject', by, note: note.value },
          });
        } finally {
          reject.disabled = false;
        }
        host.toast(t('validation.dismissedToast'));
        await refresh();
      }),
  );
  block.append(
    el(
      'div',
      { class: 'field' },
      el('label', { for: note.id }, t('validation.rejectNoteLabel')),
      note,
    ),
    reject,
  );
  return block;
}
