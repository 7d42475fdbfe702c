// Clinical reports in the page: the reading pane sends a message's report
// towards a patient record, and the validation panel lists what waits. No
// national identity service and no record software are connected here: the
// identity check answers that it is not connected, so reports wait for a
// person, and the patient directory is the page's own list.

import { base64ToBytes } from '@voldrane/contract/base64';
import {
  CISIS_DOCUMENT_TITLES,
  isXdmCandidateAttachment,
  producerProblems,
  type ProducerIdentity,
} from '@voldrane/xdm';
import {
  createPatientDirectory,
  processReport,
  REPORT_TYPES,
  unconnectedInsiClient,
  type ReportAttachment,
} from '../clinical/reports.ts';
import {
  createValidationPanel,
  renderValidationPanel,
  type ValidationPanel,
} from '../clinical/validation-panel.ts';
import type { PanelRegistry } from '../app-shell/panels.ts';
import type { LocaleStore } from '../i18n/locale-store.ts';
import type { AgentClient } from '../host/agent-client.ts';
import type { ReadingPaneHooks } from '../reading/hooks.ts';
import { validationQueue } from '../clinical/agent-port.ts';

type Json = Record<string, unknown>;

const CR_VALIDATION_DISABLED =
  'La validation des comptes rendus est désactivée dans les réglages (Santé).';

export class CrValidationDisabledError extends Error {
  override name = 'CrValidationDisabledError';
  constructor(message: string = CR_VALIDATION_DISABLED) {
    super(message);
  }
}

export interface PageClinical {
  panel: ValidationPanel;
  crIntake: NonNullable<ReadingPaneHooks['crIntake']>;
}

export function mountClinical(
  agent: AgentClient,
  health: () => Promise<Json>,
  now: () => Date = () => new Date(),
  /** The refusal while validation is off, in the interface language. */
  disabledText: () => string = () => CR_VALIDATION_DISABLED,
): PageClinical {
  const queue = validationQueue(agent);
  const panel = createValidationPanel({ queue });
  const patientDirectory = createPatientDirectory();

  const crIntake: PageClinical['crIntake'] = async (place, fields) => {
    const settings = await health();
    if (settings.crValidation === false) throw new CrValidationDisabledError(disabledText());
    const message = (await agent.getMessage(place)) as Json;
    const listed = Array.isArray(message.attachments) ? (message.attachments as Json[]) : [];
    // Only what can be the report or its package is read from the agent.
    const attachments: ReportAttachment[] = await Promise.all(
      listed.map(async (a) => {
        const filename = typeof a.filename === 'string' ? a.filename : '';
        const mimeType = typeof a.mimeType === 'string' ? a.mimeType : '';
        const size = typeof a.size === 'number' ? a.size : 0;
        const wanted =
          REPORT_TYPES.has(mimeType.toLowerCase()) ||
          isXdmCandidateAttachment({ filename, mimeType, size });
        const bytes = wanted
          ? base64ToBytes(
              (await agent.getAttachment({ ...place, attachmentId: String(a.id) })).dataBase64 ??
                '',
            )
          : new Uint8Array();
        return { filename, mimeType, size, bytes };
      }),
    );
    const title = CISIS_DOCUMENT_TITLES.get(fields.loincCode) ?? fields.loincCode;
    const creationTime = now().toISOString();
    const producer = settings.producer as ProducerIdentity | undefined;
    const outcome = await processReport(
      {
        text: typeof message.text === 'string' ? message.text : null,
        html: typeof message.html === 'string' ? message.html : null,
        attachments,
      },
      {
        loincCode: fields.loincCode,
        loincDisplayName: title,
        title,
        creationTime,
        ...(producer && producerProblems(producer).length === 0
          ? { producer: { identity: producer, serviceEventTime: creationTime } }
          : {}),
      },
      {
        insiClient: unconnectedInsiClient,
        patientDirectory,
        queueStore: queue,
        ambreDocApiAvailable: false,
        now,
      },
    );
    void panel.load();
    return {
      outcome: outcome.outcome,
      ...('reason' in outcome ? { reason: outcome.reason } : {}),
    };
  };
  return { panel, crIntake };
}

/** The validation queue as a panel of the rail, with its pending count as badge. */
export function registerValidationPanel(
  panels: PanelRegistry,
  panel: ValidationPanel,
  t: (key: string, params?: Record<string, string | number>) => string,
  locale: LocaleStore,
): void {
  const badge = (): void => panels.setBadge('validation', panel.getModel().entries.length);
  panel.subscribe(badge);
  panels.register({
    id: 'validation',
    titleKey: 'app.panel.validation',
    mount(host) {
      const draw = (): void => {
        host.innerHTML = renderValidationPanel(panel.getModel(), t, locale.getLocale());
      };
      const stops = [panel.subscribe(draw), locale.subscribe(draw)];
      host.addEventListener('click', (event) => {
        const target = (event.target as Element | null)?.closest?.('[data-action]');
        if (!target || !host.contains(target)) return;
        if (
          panel.handleAction(target.getAttribute('data-action') ?? '', (n) =>
            target.getAttribute(n),
          )
        )
          event.preventDefault();
      });
      host.addEventListener('submit', (event) => {
        const form = event.target as HTMLFormElement;
        if (form.getAttribute('data-form') !== 'crValidation.reject') return;
        event.preventDefault();
        const reason = (form.elements.namedItem('reason') as HTMLInputElement | null)?.value ?? '';
        panel.handleAction('crValidation.reject', (n) =>
          n === 'reason' ? reason : form.getAttribute(n),
        );
      });
      draw();
      void panel.load();
      return {
        shown: () => void panel.load(),
        dispose: () => stops.forEach((stop) => stop()),
      };
    },
  });
}
