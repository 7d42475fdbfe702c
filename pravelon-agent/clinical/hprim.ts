// HPRIM laboratory reports: records are lines "TYPE|field|field…". Results
// are cited by their whole record, so every record keeps its exact text and
// offsets in the source.

import { INS_MATRICULE_SHAPE } from './identity.ts';

export interface TextSpan {
  start: number;
  end: number;
}

export interface HprimRecord {
  /** Record type as written: `H`, `P`, `OBR`, `O`, `OBX`, `R`, `C`, `L`… */
  type: string;
  /** The record split on "|", the type being field 0. */
  fields: string[];
  /** The line without its terminator and trailing blanks. */
  raw: string;
  span: TextSpan;
}

export interface HprimPatient {
  birthName?: string;
  usedName?: string;
  firstName?: string;
  /** ISO date as written, possibly not a calendar date (see birthDateImpossible). */
  birthDate?: string;
  birthDateImpossible?: boolean;
  sex?: 'M' | 'F' | 'U';
  /** A number of the INS shape read in the record: often the insured person's, never an identity. */
  claimedMatricule?: string;
  recordRef?: string;
  raw: string;
  span: TextSpan;
}

export interface HprimObservation {
  code?: string;
  label: string;
  value: string;
  unit?: string;
  referenceRange?: string;
  abnormalFlag?: string;
  /** The whole record, which is what gets cited. */
  raw: string;
  span: TextSpan;
}

export interface HprimComment {
  label: 'Commentaire';
  text: string;
  raw: string;
  span: TextSpan;
}

export interface HprimReport {
  sender?: string;
  sentAt?: string;
  patient: HprimPatient;
  observations: HprimObservation[];
  comments: HprimComment[];
  records: HprimRecord[];
}

const RECORD_START = /^[ \t]*([A-Z][A-Z0-9]{0,3})\|/;
const RESULT_TYPES = new Set(['OBX', 'R']);
const ORDER_TYPES = new Set(['OBR', 'O']);

/** The records of a text, with their offsets; lines that are not records are left out. */
function readRecords(text: string): HprimRecord[] {
  const records: HprimRecord[] = [];
  const lineEnd = /\r\n|\r|\n/g;
  let start = 0;
  for (;;) {
    const m = lineEnd.exec(text);
    const end = m ? m.index : text.length;
    const line = text.slice(start, end);
    const head = RECORD_START.exec(line);
    if (head) {
      const raw = line.replace(/[ \t]+$/, '');
      records.push({
        type: head[1] as string,
        fields: raw.trimStart().split('|'),
        raw,
        span: { start, end: start + raw.length },
      });
    }
    if (!m) break;
    start = m.index + m[0].length;
  }
  return records;
}

/** Whether a text is a laboratory report: a header or patient record and a result record. */
export function looksLikeHprim(text: string): boolean {
  let head = false;
  let result = false;
  for (const r of readRecords(text)) {
    if (r.type === 'H' || r.type === 'P') head = true;
    if (RESULT_TYPES.has(r.type)) result = true;
    if (head && result) return true;
  }
  return false;
}

/** The order records (`OBR`, `O`) of a report. */
export function orderRecords(report: HprimReport): HprimRecord[] {
  return report.records.filter((r) => ORDER_TYPES.has(r.type));
}

function present(value: string | undefined): string | undefined {
  const v = value?.trim();
  return v ? v : undefined;
}

function components(field: string | undefined): string[] {
  return (field ?? '').split('^').map((c) => c.trim());
}

function daysInMonth(year: number, month: number): number {
  return new Date(Date.UTC(year, month, 0)).getUTCDate();
}

interface DateParts {
  iso: string;
  impossible: boolean;
}

/** Eight digits read as a date (years 1880 to 2100); `impossible` when the day is past the month's end. */
function readDate(digits: string): DateParts | undefined {
  const m = /^(\d{4})(\d{2})(\d{2})$/.exec(digits);
  if (!m) return undefined;
  const year = Number(m[1]);
  const month = Number(m[2]);
  const day = Number(m[3]);
  if (year < 1880 || year > 2100 || month < 1 || month > 12 || day < 1 || day > 31)
    return undefined;
  return { iso: `${m[1]}-${m[2]}-${m[3]}`, impossible: day > daysInMonth(year, month) };
}

function readTimestamp(field: string): string | undefined {
  const m = /^(\d{8})(?:(\d{2})(\d{2})(\d{2})?)?$/.exec(field.trim());
  if (!m) return undefined;
  const date = readDate(m[1] as string);
  if (!date || date.impossible) return undefined;
  if (m[2] === undefined) return date.iso;
  if (Number(m[2]) > 23 || Number(m[3]) > 59 || Number(m[4] ?? 0) > 59) return undefined;
  return `${date.iso}T${m[2]}:${m[3]}:${m[4] ?? '00'}`;
}

function readObservation(record: HprimRecord): HprimObservation | undefined {
  const at = record.type === 'OBX' ? { id: 3, value: 5 } : { id: 2, value: 3 };
  const f = record.fields;
  const value = present(f[at.value]);
  if (value === undefined) return undefined;
  const [code0, label0] = components(f[at.id]);
  const code = present(code0);
  const label = present(label0) ?? code;
  if (label === undefined) return undefined;
  const obs: HprimObservation = { label, value, raw: record.raw, span: record.span };
  if (code !== undefined && code !== label) obs.code = code;
  const unit = present(f[at.value + 1]);
  const range = present(f[at.value + 2]);
  const flag = present(f[at.value + 3]);
  if (unit !== undefined) obs.unit = unit;
  if (range !== undefined) obs.referenceRange = range;
  if (flag !== undefined) obs.abnormalFlag = flag;
  return obs;
}

const NAME_LIKE = /^\p{L}[\p{L}' -]+$/u;
const RECORD_REF = /^[A-Z]{1,4}-\d{2,8}$/;

function readPatient(record: HprimRecord): HprimPatient {
  const patient: HprimPatient = { raw: record.raw, span: record.span };
  const names: Array<{ name: string; firstName?: string }> = [];
  for (const field of record.fields.slice(2)) {
    const first = field.split('^')[0]?.trim() ?? '';
    const compact = first.replace(/[\s.]/g, '').toUpperCase();
    if (INS_MATRICULE_SHAPE.test(compact)) {
      patient.claimedMatricule ??= compact;
      continue;
    }
    const date = /^\d{8}$/.test(first) ? readDate(first) : undefined;
    if (date) {
      if (patient.birthDate === undefined) {
        patient.birthDate = date.iso;
        if (date.impossible) patient.birthDateImpossible = true;
      }
      continue;
    }
    if (RECORD_REF.test(first)) {
      patient.recordRef ??= first;
      continue;
    }
    if (NAME_LIKE.test(first)) {
      if (names.length < 2) {
        const given = field.split('^')[1]?.trim() ?? '';
        names.push(NAME_LIKE.test(given) ? { name: first, firstName: given } : { name: first });
      }
      continue;
    }
    if (patient.sex === undefined) {
      if (first === 'M' || first === 'F') patient.sex = first;
      else if (['U', 'I', 'O', 'X'].includes(first)) patient.sex = 'U';
    }
  }
  const [used, birth] = names;
  if (used) patient.usedName = used.name;
  if (birth) patient.birthName = birth.name;
  const firstName = used?.firstName ?? birth?.firstName;
  if (firstName !== undefined) patient.firstName = firstName;
  return patient;
}

/**
 * Parses an HPRIM report. Nothing when the text holds no single patient
 * record or no usable result: several patients in one stream would attach
 * every result to the first one, so the caller falls back to the PDF.
 */
export function parseHprim(text: string): HprimReport | undefined {
  const records = readRecords(text);
  const patients = records.filter((r) => r.type === 'P');
  if (patients.length !== 1) return undefined;
  const observations: HprimObservation[] = [];
  const comments: HprimComment[] = [];
  for (const r of records) {
    if (RESULT_TYPES.has(r.type)) {
      const obs = readObservation(r);
      if (obs) observations.push(obs);
    } else if (r.type === 'C') {
      const parts = r.fields
        .slice(2)
        .map((f) => f.trim())
        .filter(Boolean);
      if (parts.length > 0)
        comments.push({ label: 'Commentaire', text: parts.join(' '), raw: r.raw, span: r.span });
    }
  }
  if (observations.length === 0) return undefined;
  const report: HprimReport = {
    patient: readPatient(patients[0] as HprimRecord),
    observations,
    comments,
    records,
  };
  const header = records.find((r) => r.type === 'H');
  if (header) {
    let sender: string | undefined;
    for (const field of header.fields.slice(2)) {
      const at = readTimestamp(field);
      if (at !== undefined) report.sentAt = at;
      else if (sender === undefined && /\p{L}{3}/u.test(field))
        sender = present(field.split('^')[0]) ?? '';
    }
    if (sender) report.sender = sender;
  }
  return report;
}
