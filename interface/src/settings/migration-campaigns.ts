// The migration campaigns as the settings show them: the stored campaigns
// with their health and last passes, resumed when the page loads, the start,
// resume, "run now" and stop actions, and a refresh timed on the agent's next
// pass. The copying itself is the agent's.

export type Json = Record<string, unknown>;
export type VoletName = 'mail' | 'calendar' | 'contacts';
export const VOLET_NAMES: readonly VoletName[] = ['mail', 'calendar', 'contacts'];
export type Health = 'error' | 'partial' | 'ok' | 'never-run';

export const CYCLING_REFRESH_MS = 5_000;
export const AFTER_CYCLE_REFRESH_MS = 30_000;

export interface CampaignConfig {
  campaignId: string;
  sourceAccountId: string;
  targetAccountId: string;
}

/** The agent's campaign methods, and the mailboxes to choose from. */
export interface CampaignPort {
  start(config: CampaignConfig): Promise<unknown>;
  runNow(campaignId: string): Promise<unknown>;
  status(campaignId: string): Promise<unknown>;
  stop(campaignId: string): Promise<unknown>;
  configList(): Promise<unknown>;
  configSave(config: CampaignConfig): Promise<unknown>;
  configRemove(campaignId: string): Promise<unknown>;
  accounts(): Promise<{ id: string; label: string }[]> | { id: string; label: string }[];
}

export interface VoletView {
  volet: VoletName;
  status: 'ok' | 'partial' | 'error' | 'skipped';
  copied: number;
  updated: number;
  failed: number;
  notCopied: number;
  copiedTotal: number;
  errorName?: string;
}

export interface CampaignView {
  campaignId: string;
  sourceAccountId: string;
  targetAccountId: string;
  running: boolean;
  health: Health;
  lastCycleAt: string | null;
  lastErrorName: string | null;
  resumeErrorName: string | null;
  intervalMinutes: number | null;
  nextCycleAt: string | null;
  cycling: boolean;
  volets: VoletView[];
  calendarOrContactsSkipped: boolean;
}

export interface LastAction {
  kind: 'started' | 'synced' | 'stopped' | 'error';
  campaignId?: string;
  errorName?: string;
}

export interface CampaignModel {
  model: { campaigns: CampaignView[] };
  accounts: { id: string; label: string }[];
  lastAction?: LastAction;
}

/** The account the registry keeps for the state without any mailbox. */
export const PLACEHOLDER_ACCOUNT_ID = 'demo';

export const campaignIdOf = (source: string, target: string) => `lomerand:${source}->${target}`;

export const errorNameOf = (error: unknown): string =>
  (error instanceof Error && error.name) || 'Error';

const isRecord = (v: unknown): v is Json =>
  typeof v === 'object' && v !== null && !Array.isArray(v);
const count = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) && v >= 0 ? v : 0);
const text = (v: unknown) => (typeof v === 'string' && v !== '' ? v : null);

function readConfigs(value: unknown): CampaignConfig[] {
  return (Array.isArray(value) ? value : []).flatMap((c) =>
    isRecord(c) && text(c.campaignId) && text(c.sourceAccountId) && text(c.targetAccountId)
      ? [
          {
            campaignId: c.campaignId as string,
            sourceAccountId: c.sourceAccountId as string,
            targetAccountId: c.targetAccountId as string,
          },
        ]
      : [],
  );
}

type Cycle = { finishedAt: string | null; volets: Json[] };

function readHistory(value: unknown): Cycle[] {
  return (Array.isArray(value) ? value : []).flatMap((c) =>
    isRecord(c)
      ? [
          {
            finishedAt: text(c.finishedAt),
            volets: (Array.isArray(c.volets) ? c.volets : []).filter(isRecord),
          },
        ]
      : [],
  );
}

/** One campaign's view from its configuration and the status the agent gave (or its failure). */
export function campaignView(
  config: CampaignConfig,
  status: Json,
  resumeErrorName: string | null,
  cyclingMark: boolean,
): CampaignView {
  const history = readHistory(status.history);
  const last = history[history.length - 1] ?? null;
  const STATUSES = ['ok', 'partial', 'error', 'skipped'];
  const volets = VOLET_NAMES.map((name): VoletView => {
    const part = last?.volets.find((v) => v.volet === name);
    const view: VoletView = {
      volet: name,
      status: STATUSES.includes(part?.status as string)
        ? (part!.status as VoletView['status'])
        : 'skipped',
      copied: count(part?.copied),
      updated: count(part?.updated),
      failed: count(part?.failed),
      notCopied: count(part?.notCopied),
      copiedTotal: history.reduce(
        (sum, cycle) => sum + count(cycle.volets.find((v) => v.volet === name)?.copied),
        0,
      ),
    };
    const errorName = text(part?.errorName);
    if (errorName) view.errorName = errorName;
    return view;
  });
  const lastErrorName = text(status.lastErrorName);
  const health: Health = lastErrorName
    ? 'error'
    : !last
      ? 'never-run'
      : volets.some((v) => v.status === 'error')
        ? 'error'
        : volets.some((v) => v.status === 'partial' || v.failed > 0)
          ? 'partial'
          : 'ok';
  const running = status.running === true;
  return {
    ...config,
    running,
    health,
    lastCycleAt: last?.finishedAt ?? null,
    lastErrorName,
    resumeErrorName,
    intervalMinutes:
      running && typeof status.intervalMinutes === 'number' ? status.intervalMinutes : null,
    nextCycleAt: running ? text(status.nextCycleAt) : null,
    cycling: cyclingMark || status.cycling === true,
    volets,
    calendarOrContactsSkipped:
      last !== null && volets.some((v) => v.volet !== 'mail' && v.status === 'skipped'),
  };
}

/** When to refresh again: soon while a pass runs, else just after the earliest next pass. */
export function nextRefreshDelay(campaigns: readonly CampaignView[], now: number): number | null {
  if (campaigns.some((c) => c.cycling)) return CYCLING_REFRESH_MS;
  const next = campaigns
    .map((c) => (c.nextCycleAt ? Date.parse(c.nextCycleAt) : NaN))
    .filter((t) => Number.isFinite(t));
  if (next.length === 0) return null;
  return Math.max(0, Math.min(...next) - now) + AFTER_CYCLE_REFRESH_MS;
}

export interface CampaignControllerOptions {
  port: CampaignPort;
  /** Settles once the page has connected its mailboxes: a campaign needs both of its accounts open. */
  accountsConnected?: () => Promise<unknown>;
  now?: () => number;
  setTimer?: (run: () => void, ms: number) => unknown;
  clearTimer?: (timer: unknown) => void;
}

export function createCampaignController(options: CampaignControllerOptions) {
  const { port } = options;
  const now = options.now ?? Date.now;
  const setTimer = options.setTimer ?? ((run, ms) => setTimeout(run, ms));
  const clearTimer =
    options.clearTimer ?? ((timer) => clearTimeout(timer as ReturnType<typeof setTimeout>));
  const listeners = new Set<() => void>();
  const resumeErrors = new Map<string, string>();
  const cyclingMarks = new Set<string>();
  let configs: CampaignConfig[] = [];
  let state: CampaignModel = { model: { campaigns: [] }, accounts: [] };
  let timer: unknown = null;
  let disposed = false;

  const tell = () => {
    for (const listener of listeners) listener();
  };
  const schedule = () => {
    if (timer !== null) clearTimer(timer);
    timer = null;
    const delay = disposed ? null : nextRefreshDelay(state.model.campaigns, now());
    if (delay !== null)
      timer = setTimer(() => {
        timer = null;
        void refresh().catch(() => undefined);
      }, delay);
  };
  const statusOf = async (config: CampaignConfig): Promise<Json> => {
    try {
      const status = await port.status(config.campaignId);
      return isRecord(status) ? status : {};
    } catch (error) {
      return { running: false, lastErrorName: errorNameOf(error), history: [] };
    }
  };

  async function refresh(): Promise<void> {
    const accounts = (await port.accounts()).filter((a) => a.id !== PLACEHOLDER_ACCOUNT_ID);
    configs = readConfigs(await port.configList());
    const statuses = await Promise.all(configs.map(statusOf));
    const campaigns = configs.map((config, i) =>
      campaignView(
        config,
        statuses[i]!,
        resumeErrors.get(config.campaignId) ?? null,
        cyclingMarks.has(config.campaignId),
      ),
    );
    state = { ...state, model: { campaigns }, accounts };
    schedule();
    tell();
  }

  const notice = (lastAction: LastAction) => {
    state = { ...state, lastAction };
  };
  /** Runs an action, turns its failure into the error notice, and refreshes. */
  const act = async (campaignId: string | undefined, work: () => Promise<LastAction>) => {
    try {
      notice(await work());
    } catch (error) {
      notice({
        kind: 'error',
        ...(campaignId ? { campaignId } : {}),
        errorName: errorNameOf(error),
      });
    }
    await refresh().catch(() => tell());
  };
  const startOne = async (config: CampaignConfig) => {
    await port.start(config);
    resumeErrors.delete(config.campaignId);
  };
  const configOf = (campaignId: string) => configs.find((c) => c.campaignId === campaignId);

  const actions = {
    'lomerand.start': async (form: { source?: string; target?: string }) => {
      const source = form.source ?? '';
      const target = form.target ?? '';
      if (source === '' || target === '' || source === target) {
        notice({ kind: 'error', errorName: 'SameAccount' });
        tell();
        return;
      }
      const config = {
        campaignId: campaignIdOf(source, target),
        sourceAccountId: source,
        targetAccountId: target,
      };
      await act(config.campaignId, async () => {
        await startOne(config);
        try {
          await port.configSave(config);
        } catch (error) {
          await port.stop(config.campaignId).catch(() => undefined);
          throw error;
        }
        return { kind: 'started', campaignId: config.campaignId };
      });
    },
    'lomerand.resume': (campaignId: string) =>
      act(campaignId, async () => {
        const config = configOf(campaignId);
        if (!config) throw new Error('unknown campaign');
        await startOne(config);
        return { kind: 'started', campaignId };
      }),
    'lomerand.runNow': async (campaignId: string) => {
      cyclingMarks.add(campaignId);
      state = {
        ...state,
        model: {
          campaigns: state.model.campaigns.map((c) =>
            c.campaignId === campaignId ? { ...c, cycling: true } : c,
          ),
        },
      };
      tell();
      await act(campaignId, async () => {
        try {
          await port.runNow(campaignId);
        } finally {
          cyclingMarks.delete(campaignId);
        }
        return { kind: 'synced', campaignId };
      });
    },
    'lomerand.stop': (campaignId: string) =>
      act(campaignId, async () => {
        await port.stop(campaignId);
        await port.configRemove(campaignId);
        return { kind: 'stopped', campaignId };
      }),
    'lomerand.refresh': () => refresh(),
  };

  return {
    actions,
    /** Resumes every stored campaign the agent is not running, then refreshes. */
    async load(): Promise<void> {
      await options.accountsConnected?.().catch(() => undefined);
      const stored = readConfigs(await port.configList());
      for (const config of stored) {
        const status = await statusOf(config);
        if (status.running === true) continue;
        try {
          await startOne(config);
        } catch (error) {
          resumeErrors.set(config.campaignId, errorNameOf(error));
        }
      }
      await refresh();
    },
    refresh,
    getModel: (): CampaignModel => state,
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    dispose(): void {
      disposed = true;
      if (timer !== null) clearTimer(timer);
      timer = null;
    },
  };
}

export type CampaignController = ReturnType<typeof createCampaignController>;
