// The figures a benchmark measures, for a script that runs several
// benchmarks and prints them side by side: each figure is appended as one
// JSON line to the file named by BENCH_FIGURES (nothing is written without it).

import { appendFileSync, existsSync, readFileSync, writeFileSync } from 'node:fs';

export interface BenchFigure {
  /** A stable key, e.g. "firstSync.10000". */
  key: string;
  value: number;
  /** What the value counts: "ms", "MB", "MiB", "frames"… */
  unit: string;
  /** Extra words printed beside the value. */
  note?: string;
}

/** Records one figure when a collecting script asked for them. */
export function recordFigure(figure: BenchFigure): void {
  const file = process.env.BENCH_FIGURES;
  if (file) appendFileSync(file, `${JSON.stringify(figure)}\n`);
}

/** The figures recorded in `file`, the last one of each key kept. */
export function readFigures(file: string): Map<string, BenchFigure> {
  const figures = new Map<string, BenchFigure>();
  if (!existsSync(file)) return figures;
  for (const line of readFileSync(file, 'utf8').split('\n')) {
    if (!line.trim()) continue;
    const figure = JSON.parse(line) as BenchFigure;
    figures.set(figure.key, figure);
  }
  return figures;
}

/** Median and 95th percentile of measured values. */
export function medianAndP95(values: number[]): { median: number; p95: number } {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]!;
  return { median: at(0.5), p95: at(0.95) };
}

/**
 * The highest resident memory of a process since its last reset, in MiB: the
 * kernel's own high-water mark, so no peak between two samples is missed.
 * `resetPeakResident` starts it again from what is resident now.
 */
export function peakResidentMiB(pid: number): number {
  const status = readFileSync(`/proc/${pid}/status`, 'latin1');
  return Number(/^VmHWM:\s+(\d+) kB/m.exec(status)?.[1] ?? 0) / 1024;
}

export function resetPeakResident(pid: number): void {
  writeFileSync(`/proc/${pid}/clear_refs`, '5');
}

/** Resident memory of a process from the kernel's own accounting, in MiB. */
export function residentMiB(pid: number): { rss: number; anonymous: number } {
  const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'latin1');
  const kib = (name: string) =>
    Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0);
  return { rss: kib('Rss') / 1024, anonymous: kib('Anonymous') / 1024 };
}
