// The checks of whom a message comes from: the copilot's phishing verdict, the
// scam engine's kept note, check and report, and a sender declared legitimate.

import type { ScamReportNature } from './hooks.ts';
import { addressOf, type PaneContext, type PaneActions } from './pane-context.ts';
import { LEGITIMATE_SENDERS_KEPT, type ReadingState } from './pane-state.ts';

const SCAM_NATURES: readonly ScamReportNature[] = ['arnaque', 'spam', 'autre'];

export function trustChecks(ctx: PaneContext) {
  const { hooks, options, open, patch, run, forThis } = ctx;
  const paneErrors = ctx.texts.errors;

  const scamPlace = () => {
    const current = open()!;
    return { ...current.options.place, messageIdHeader: current.options.message.messageId || null };
  };

  const setScam = (change: Partial<ReadingState['scam']>): void =>
    patch({ scam: { ...open()!.options.scam, ...change } });

  /** The phishing check: a sender the user declared legitimate is never suspicious. */
  const loadPhishing = async (mine: number): Promise<void> => {
    const current = open();
    if (!hooks.assessPhishing || !current) return;
    const m = current.options.message;
    try {
      const phishing = await hooks.assessPhishing({
        from: m.from,
        to: m.to.join(', '),
        subject: m.subject,
        body: m.html || m.text,
        date: m.date,
        senderAuthenticated: m.authentication?.results.dmarc === 'pass',
      });
      if (forThis(mine)) patch({ phishing });
    } catch {
      // Without a verdict the pane shows none.
    }
  };

  /** The verdict kept from an earlier check, shown when there is one. */
  const loadScamNote = async (mine: number): Promise<void> => {
    if (!hooks.bristaneNote || !open()) return;
    try {
      const verdict = await hooks.bristaneNote(scamPlace());
      if (verdict && forThis(mine)) setScam({ verdict });
    } catch {
      // Without a kept note the panel offers the check.
    }
  };

  const actions: PaneActions = {
    'message.bristaneCheck': () =>
      run('scamCheck', async (mine) => {
        if (!hooks.bristaneCheck) return;
        const verdict = await hooks.bristaneCheck(scamPlace());
        if (forThis(mine)) setScam({ verdict, legitimate: null });
      }),
    'message.bristaneReport': (e) =>
      run('scamReport', async (mine) => {
        const nature = e.getAttribute('data-nature') as ScamReportNature;
        if (!hooks.bristaneReport || !SCAM_NATURES.includes(nature)) return;
        const answer = await hooks.bristaneReport({ ...open()!.options.place, nature });
        if (forThis(mine))
          setScam({ report: !answer.sent ? 'notSent' : answer.anonymous ? 'anonymous' : 'sent' });
      }),
    'message.markLegitimate': () =>
      run('scamLegitimate', async (mine) => {
        const current = open()!;
        const verdict = current.options.scam.verdict;
        if (!verdict || verdict.level === 'aucun_signal') return;
        const sender = addressOf(current.options.message.from);
        const domain = sender.slice(sender.lastIndexOf('@') + 1);
        if (!sender.includes('@') || !domain) throw new Error(paneErrors.senderWithoutAddress);
        const settings = await options.settings.getSettings();
        const kept = Array.isArray(settings.security?.legitimateSenders)
          ? (settings.security!.legitimateSenders as string[]).filter((a) => a !== sender)
          : [];
        await options.settings.updateSettings({
          security: { legitimateSenders: [...kept, sender].slice(-LEGITIMATE_SENDERS_KEPT) },
        });
        // The domain goes to the scam service with the signals that raised the doubt.
        const answer = await hooks
          .bristaneLegitimate?.({
            domain,
            signals: verdict.signals.map((signal) => signal.code),
            engine: verdict.engineVersion ? `bristane-${verdict.engineVersion}` : 'voldrane-local',
          })
          .catch(() => ({ sent: false }));
        if (forThis(mine)) setScam({ legitimate: answer?.sent ? 'sent' : 'kept' });
      }),
  };
  return { loadPhishing, loadScamNote, actions };
}
