/**
 * What leaves the device, and only on the user's request: a scam report and
 * the declaration that a sender domain is legitimate.
 */

import { strictHttpsRequest } from '../net/strict-https.ts';

export const REPORT_PATH = '/bristane-api/signalement.php';
export const LEGITIMATE_PATH = '/bristane-api/legitime.php';
export const SCAM_SERVICE_TIMEOUT_MS = 10_000;
export const DEFAULT_SCAM_SERVICE_ORIGIN = 'https://bristane.voldrane.eu';

export interface ReportFields {
  nature: unknown;
  reportKey?: unknown;
  /** The subject fingerprint, or null. */
  empreinte: string | null;
  /** The sender's root domain, or empty. */
  domaine: string;
  linkDomains: readonly string[];
}

/** The report's body: nature and key normalised, at most 10 link domains. */
export function reportBody(fields: ReportFields): Record<string, unknown> {
  const nature = fields.nature === 'spam' || fields.nature === 'autre' ? fields.nature : 'arnaque';
  const key =
    typeof fields.reportKey === 'string' && /^[A-Za-z0-9_-]{16,128}$/.test(fields.reportKey)
      ? fields.reportKey
      : '';
  return {
    cle_signalement: key,
    empreinte: fields.empreinte ?? '',
    domaine: fields.domaine,
    hotes: fields.linkDomains.slice(0, 10),
    canal: 'mail',
    nature,
  };
}

/** The legitimate-domain declaration's body, or null when anything is invalid (no request then). */
export function legitimateBody(
  domain: unknown,
  signals: unknown,
  engine: unknown,
): Record<string, unknown> | null {
  if (typeof domain !== 'string') return null;
  const domaine = domain.trim().toLowerCase();
  if (domaine.length > 253 || !/^[a-z0-9-]+(\.[a-z0-9-]+)+$/.test(domaine)) return null;
  if (!Array.isArray(signals)) return null;
  const names: string[] = [];
  for (const signal of signals) {
    if (typeof signal !== 'string') return null;
    const snake = signal.replace(/[A-Z]/g, (c) => `_${c.toLowerCase()}`);
    if (!/^[a-z0-9_-]{1,64}$/.test(snake)) return null;
    if (!names.includes(snake)) names.push(snake);
  }
  if (!names.length || names.length > 10) return null;
  if (typeof engine !== 'string' || !/^[A-Za-z0-9._-]{0,40}$/.test(engine)) return null;
  return { domaine, signaux: names, moteur: engine, source: 'voldrane' };
}

/** POSTs JSON to the scam service; a redirect or any failure counts as not sent. */
export async function postToScamService(
  origin: string,
  path: string,
  body: Record<string, unknown>,
): Promise<{ sent: boolean }> {
  try {
    const answer = await strictHttpsRequest({
      method: 'POST',
      url: new URL(path, origin).toString(),
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify(body),
      timeoutMs: SCAM_SERVICE_TIMEOUT_MS,
      readBody: false,
    });
    return { sent: answer.status >= 200 && answer.status < 300 };
  } catch {
    return { sent: false };
  }
}
