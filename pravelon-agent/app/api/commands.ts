/**
 * The gestures an assistant may offer, each executed by one route. "executer"
 * lets the assistant finish the gesture after a click; "preparer" marks an
 * irreversible local destruction, for which it only opens the confirmation.
 */

import type { HestramoEngines } from '@voldrane/pravelon-service';

export type CommandNature = 'executer' | 'preparer';

export interface CommandEntry {
  readonly id: string;
  readonly titleKey: string;
  readonly nature: CommandNature;
  readonly route: string;
}

const entry = (id: string, nature: CommandNature, route: string): CommandEntry => ({
  id,
  titleKey: `command.${id}`,
  nature,
  route,
});

export const COMMAND_CATALOG: readonly CommandEntry[] = [
  entry('review.acknowledge', 'executer', 'POST /api/acknowledge'),
  entry('review.reopen', 'executer', 'POST /api/reopen'),
  entry('review.visit', 'executer', 'POST /api/visit'),
  entry('digest.assist', 'executer', 'POST /api/digest-assist'),
  entry('digest.condense', 'executer', 'POST /api/condense-assist'),
  entry('digest.translate', 'executer', 'POST /api/translate-assist'),
  entry('entityLink.confirm', 'executer', 'POST /api/entity-link-confirm'),
  entry('entityLink.forget', 'executer', 'POST /api/entity-link-forget'),
  entry('kind.correct', 'executer', 'POST /api/correct-kind'),
  entry('kind.forgetRule', 'executer', 'POST /api/forget-kind-rule'),
  entry('validation.scan', 'executer', 'POST /api/validation-scan'),
  entry('validation.validate', 'executer', 'POST /api/validate'),
  entry('validation.reopen', 'executer', 'POST /api/validation-reopen'),
  entry('message.flags', 'executer', 'POST /api/flags'),
  entry('message.move', 'executer', 'POST /api/move'),
  entry('account.add', 'executer', 'POST /api/account/add'),
  entry('practitioner.add', 'executer', 'POST /api/practitioners'),
  entry('settings.update', 'executer', 'POST /api/settings'),
  entry('quarnel.analyse', 'executer', 'POST /api/quarnel-analyse'),
  entry('fentrum.deposit', 'executer', 'POST /api/fentrum-deposit'),
  entry('message.delete', 'preparer', 'POST /api/delete'),
  entry('message.forget', 'preparer', 'POST /api/forget-message'),
  entry('sender.purge', 'preparer', 'POST /api/purge-sender'),
  entry('reviewSender.purge', 'preparer', 'POST /api/purge-review-sender'),
  entry('account.purge', 'preparer', 'POST /api/purge-account'),
];

/** The routes that would send mail: the catalogue never holds them. */
export const SENDING_ROUTES: readonly string[] = [
  'GET /api/drafts',
  'POST /api/compose',
  'POST /api/reply',
  'POST /api/draft',
  'POST /api/queue',
  'POST /api/discard',
];

/** Descriptions for the engine: only what it may choose. */
export const COMMAND_DESCRIPTIONS: Readonly<Record<string, string>> = {
  'review.acknowledge':
    "Marquer l'entrée de revue actuellement ouverte comme prise en compte, pour qu'elle ne revienne pas dans la revue sans un nouveau message.",
};

export interface CommandGates {
  readonly engines: HestramoEngines;
  readonly fentrumConfigured: boolean;
  readonly insiConfigured: boolean;
}

/** The commands available at this instant. */
export function availableCommands(gates: CommandGates): CommandEntry[] {
  const open = (id: string): boolean => {
    if (id === 'digest.assist') return Boolean(gates.engines.rank);
    if (id === 'digest.condense') return Boolean(gates.engines.condense);
    if (id === 'digest.translate') return Boolean(gates.engines.translate);
    if (id.startsWith('entityLink.')) return Boolean(gates.engines.entityLinks);
    if (id === 'fentrum.deposit') return gates.fentrumConfigured;
    if (id.startsWith('validation.')) return gates.insiConfigured;
    return true;
  };
  return COMMAND_CATALOG.filter((c) => open(c.id));
}
