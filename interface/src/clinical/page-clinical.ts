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
} from './reports.ts';
import { createValidationPanel, type ValidationPanel } from './validation-panel.ts';
import type { AgentClient } from '../host/agent-client.ts';
import { validationQueue } from './agent-port.ts';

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
  /** Sends a message's report towards a patient record (attached, or queued for validation). */
  crIntake(
    place: Parameters<AgentClient['getMessage']>[0],
    fields: { loincCode: string },
  ): Promise<{ outcome: Awaited<ReturnType<typeof processReport>>['outcome']; reason?: string }>;
}

export function createPageClinical(
  agent: AgentClient,
  health: () => Promise<Json>,
  now: () => Date = () => new Date(),
  /** The refusal while validation is off, in the interface language. */
  disabledText: () => string = () => CR_VALIDATION_DISABLED,
  /** The catalogue, for the agent's failures the panel and the queued reasons tell. */
  t?: (key: string) => string,
): PageClinical {
  const queue = validationQueue(agent);
  const panel = createValidationPanel({ queue, t });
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
        t,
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
