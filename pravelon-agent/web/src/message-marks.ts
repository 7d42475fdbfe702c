/**
 * Two lines of the message reader: the message's kind with what it rests on
 * (and the way to correct it), and the scam check's verdict. Neither ever
 * holds the reader back: each fills in when its answer comes, and a check
 * that could not run never reads as "safe".
 */

import { api } from './api.ts';
import { el } from './dom.ts';
import { t } from './i18n.ts';

export const KINDS = [
  'code',
  'relance',
  'facture',
  'paiement',
  'livraison',
  'rendez-vous',
  'resultat',
  'ordonnance',
  'administratif',
  'publicite',
  'notification',
  'inconnu',
] as const;

export interface Classification {
  readonly kind: string;
  readonly basis: 'vocabulary' | 'user' | 'learned';
  readonly evidence?: { readonly quote: string };
}

export interface MarksHost {
  /** Runs a gesture: counted as busy, a failure shown. */
  readonly act: (run: () => Promise<void>) => Promise<void>;
  readonly toast: (text: string) => void;
}

const kindLabel = (kind: string) =>
  (KINDS as readonly string[]).includes(kind) ? t(`kindLabels.${kind}`) : kind;

/** What a classification rests on, as the reader says it. */
export function kindBasis(c: Classification): string {
  if (c.basis === 'user') return t('kind.correctedByUser');
  if (c.basis === 'learned') return t('kind.learnedFromSender');
  if (c.kind === 'inconnu') return t('kind.undecidable');
  return c.evidence ? t('kind.fromQuote', { quote: c.evidence.quote }) : t('kind.fromSubject');
}

/** The kind line: label, basis, correction list, and a proposal for an undecided kind. */
export function kindLine(messageId: string, host: MarksHost): HTMLElement {
  const line = el('div', { class: 'kind-line' });
  const draw = async () => {
    const c = await api<Classification | null>(`kind?id=${encodeURIComponent(messageId)}`);
    // A reader redrawn meanwhile took the line away: a late answer draws nothing.
    if (!line.isConnected || !c) return;
    const fix = el(
      'select',
      { 'aria-label': t('kind.fixPlaceholder'), class: 'kind-fix' },
      el('option', { value: '' }, t('kind.fixPlaceholder')),
      ...KINDS.filter((k) => k !== c.kind).map((k) => el('option', { value: k }, kindLabel(k))),
    );
    const whole = el('input', { type: 'checkbox', class: 'kind-sender' });
    fix.addEventListener('change', () => {
      const kind = fix.value;
      if (kind === '') return;
      void host.act(async () => {
        await api('correct-kind', {
          method: 'POST',
          body: { id: messageId, kind, applyToSender: whole.checked },
        });
        host.toast(t('kind.correctedToast', { kind: kindLabel(kind) }));
        await draw();
      });
    });
    line.replaceChildren(
      el('span', { class: 'kind-label' }, kindLabel(c.kind)),
      ' ',
      el('span', { class: 'muted kind-basis' }, kindBasis(c)),
      ' ',
      fix,
      el('label', { class: 'kind-sender-label' }, whole, ' ', t('kind.applyToSender')),
    );
    if (c.kind === 'inconnu' && c.basis === 'vocabulary') {
      const proposed = await api<{ kind: string | null }>(
        `kind-suggestion?id=${encodeURIComponent(messageId)}`,
      ).catch(() => ({ kind: null }));
      if (!line.isConnected || !proposed.kind) return;
      const kind = proposed.kind;
      const apply = el('button', { type: 'button', class: 'quiet-button' }, t('kind.apply'));
      const ignore = el('button', { type: 'button', class: 'link-button' }, t('kind.ignore'));
      const offer = el(
        'p',
        { class: 'kind-suggestion' },
        t('kind.suggested', { kind: kindLabel(kind) }),
        ' ',
        apply,
        ' ',
        ignore,
      );
      apply.addEventListener('click', () =>
        host.act(async () => {
          await api('kind-suggestion-apply', {
            method: 'POST',
            body: { id: messageId, kind, confirmed: true },
          });
          host.toast(t('kind.correctedToast', { kind: kindLabel(kind) }));
          await draw();
        }),
      );
      ignore.addEventListener('click', () => offer.remove());
      line.append(offer);
    }
  };
  void draw().catch(() => line.replaceChildren());
  return line;
}

/** A verdict as stored: the service's own names, kept as received. */
interface QuarnelAnswer {
  readonly etat: string;
  readonly reason?: string;
  readonly verdict?: {
    readonly niveau?: string;
    readonly references?: { readonly moteur?: { readonly version?: string } };
    readonly couverture?: {
      readonly non_evaluables?: readonly unknown[];
      readonly nonEvaluables?: readonly unknown[];
    };
    readonly signaux?: ReadonlyArray<{ readonly label?: string; readonly detail?: string }>;
  };
}

const QUARNEL_LEVEL_KEYS: Readonly<Record<string, string>> = {
  aucun_signal: 'quarnel.aucunSignal',
  suspect: 'quarnel.suspect',
  arnaque_probable: 'quarnel.arnaqueProbable',
};

/** The text key of a verdict level; any other level reads as no verdict. */
export const quarnelLevelKey = (level: string | undefined): string | null =>
  level !== undefined && Object.hasOwn(QUARNEL_LEVEL_KEYS, level)
    ? QUARNEL_LEVEL_KEYS[level]!
    : null;

/** The scam check's badge: a level with its signals, or why there is none. */
export function quarnelBadge(messageId: string, host: MarksHost): HTMLElement {
  const box = el('div', { class: 'quarnel' });
  const draw = (answer: QuarnelAnswer) => {
    if (!box.isConnected) return;
    const level = answer.verdict?.niveau;
    if (answer.etat === 'au_repos') return box.replaceChildren();
    if (answer.etat === 'refuse')
      return box.replaceChildren(el('p', { class: 'quarnel-badge muted' }, t('quarnel.refuse')));
    const levelKey = quarnelLevelKey(level);
    if (answer.etat !== 'analyse' || levelKey === null) {
      const run = el('button', { type: 'button', class: 'quiet-button' }, t('quarnel.analyse'));
      run.addEventListener('click', () =>
        host.act(async () => {
          run.disabled = true;
          run.textContent = t('quarnel.enCours');
          try {
            draw(
              await api<QuarnelAnswer>('quarnel-analyse', {
                method: 'POST',
                body: { id: messageId },
              }),
            );
          } finally {
            run.disabled = false;
            run.textContent = t('quarnel.analyse');
          }
        }),
      );
      return box.replaceChildren(
        el('p', { class: 'quarnel-badge quarnel-unknown' }, t('quarnel.indisponible'), ' ', run),
      );
    }
    const verdict = answer.verdict!;
    const gaps = (verdict.couverture?.non_evaluables ?? verdict.couverture?.nonEvaluables ?? [])
      .length;
    const version = verdict.references?.moteur?.version;
    const signals = verdict.signaux ?? [];
    box.replaceChildren(
      el(
        'p',
        { class: `quarnel-badge quarnel-${level}` },
        el('strong', {}, t(levelKey)),
        version ? el('span', { class: 'muted' }, ` · ${t('quarnel.engine', { version })}`) : null,
        gaps > 0 ? el('span', { class: 'muted' }, ` · ${t('quarnel.gaps', { n: gaps })}`) : null,
      ),
    );
    if (signals.length > 0)
      box.append(
        el(
          'ul',
          { class: 'quarnel-signals' },
          ...signals.map((s) =>
            el('li', {}, el('strong', {}, s.label ?? ''), s.detail ? ` — ${s.detail}` : ''),
          ),
        ),
      );
  };
  void api<QuarnelAnswer>(`quarnel?id=${encodeURIComponent(messageId)}`).then(draw, () =>
    box.replaceChildren(),
  );
  return box;
}
