// The assistant side panel: a conversation kept by the agent, the local
// planner tried first, then the AI service asked for a plan or an answer.
// A plan is shown as a proposal, each action in the interface's own words,
// and runs only on "Faire"; nothing destructive runs without the dialog that
// names what goes.

import { exchangeRecord, type ExchangeIssue } from '@voldrane/contract/exchange-record';
import type { AiClient, AiSettings, AiTurn } from './ai-client.ts';
import type { PlanOutcome } from './executor.ts';
import {
  chatInstructions,
  NO_MESSAGE_ATTACHED,
  plannerInstructions,
  recentTurns,
  type CatalogueCommand,
} from './instructions.ts';
import { planLocally, type PlannerContext } from './local-planner.ts';
import { looksLikePlan, planFromOutput, type Plan } from './plan.ts';

export type Availability = 'disabled' | 'unconfigured' | 'ready';

/** A turn as the panel shows it: an AI answer carries the AI mention. */
export interface PanelTurn extends AiTurn {
  ai?: boolean;
}

export interface Proposal {
  plan: Plan;
  source: 'local' | 'distant';
  question: string;
  running: boolean;
  /** The reason key of a failure, with the service's detail when any. */
  failure: { reason: string; detail?: string } | null;
}

export interface AssistantModel {
  open: boolean;
  availability: Availability;
  turns: PanelTurn[];
  proposal: Proposal | null;
  /** 0 while idle; 1 to 6 while waiting. */
  thinking: number;
  error: boolean;
  toolTexts: string[];
  messageOpen: boolean;
  attachMessage: boolean;
}

export interface AssistantDeps {
  ai: AiClient;
  settings(): Promise<AiSettings>;
  /** The agent's kept conversation (none without the agent). */
  history: { load(): Promise<unknown>; save(turns: AiTurn[]): Promise<unknown> } | null;
  plannerContext(): PlannerContext;
  commands(): CatalogueCommand[];
  openMessage(): { sender: string; text: string } | null;
  describeForProposal(plan: Plan): string[];
  execute(plan: Plan): Promise<PlanOutcome>;
  language(): string;
  today(): string;
  /** Every waiting step (2,500 ms); tests pass a shorter one. */
  thinkingEveryMs?: number;
  text(key: string): string;
  /** Texts for a proposal turned into a turn. */
  proposalTurnText(plan: Plan, mark: string): string;
}

const waitingStep = (n: number): number => Math.min(6, n);

export interface ExchangeRecorder {
  record(
    question: string,
    source: 'local' | 'distant',
    issue: ExchangeIssue,
    planned: string[],
    executed: string[],
  ): Promise<void>;
  /** The record of a plan that ran: done, refused (a "preparer" action) or failed. */
  ran(
    question: string,
    source: 'local' | 'distant',
    plan: Plan,
    outcome: PlanOutcome,
  ): Promise<void>;
}

/**
 * Deposits the anonymous record of a plan's outcome, only while the assistant
 * is on and the user lets exchanges be kept. Used by the assistant panel and
 * by the help, which runs plans too.
 */
export function createExchangeRecorder(
  deps: Pick<AssistantDeps, 'ai' | 'settings' | 'language' | 'today'>,
): ExchangeRecorder {
  const record: ExchangeRecorder['record'] = async (question, source, issue, planned, executed) => {
    try {
      const settings = await deps.settings();
      if (!settings.enabled || !settings.captureExchanges || !settings.configSecretRef) return;
      await deps.ai.deposit(
        exchangeRecord(
          { question, source, issue, planned, executed },
          deps.language(),
          deps.today(),
        ),
      );
    } catch {
      // The record is a courtesy to the service: its failures change nothing here.
    }
  };
  return {
    record,
    ran: (question, source, plan, outcome) =>
      record(
        question,
        source,
        outcome.ok ? 'plan' : outcome.refusedPrepare ? 'refus' : 'erreur',
        plan.actions.map((a) => a.kind),
        outcome.executed,
      ),
  };
}

export interface AssistantPanel {
  getModel(): AssistantModel;
  subscribe(listener: () => void): () => void;
  isOpen(): boolean;
  toggle(open?: boolean): Promise<void>;
  /** Opens the panel and sends the question once ready. */
  ask(question: string, attachMessage?: boolean): Promise<void>;
  send(question: string): Promise<void>;
  run(): Promise<void>;
  cancel(): void;
  clear(): void;
  setAttach(attach: boolean): void;
}

export function createAssistantPanel(deps: AssistantDeps): AssistantPanel {
  let model: AssistantModel = {
    open: false,
    availability: 'disabled',
    turns: [],
    proposal: null,
    thinking: 0,
    error: false,
    toolTexts: [],
    messageOpen: false,
    attachMessage: false,
  };
  const listeners = new Set<() => void>();
  const update = (patch: Partial<AssistantModel>): void => {
    model = { ...model, ...patch };
    for (const listener of [...listeners]) listener();
  };
  let loaded = false;
  let request = 0;
  let thinkingTimer: ReturnType<typeof setInterval> | null = null;

  const save = (): void => {
    if (!loaded || !deps.history) return;
    void deps.history
      .save(model.turns.map(({ role, content }) => ({ role, content })))
      .catch(() => undefined);
  };
  const setTurns = (turns: PanelTurn[], patch: Partial<AssistantModel> = {}): void => {
    update({ ...patch, turns });
    save();
  };
  const recorder = createExchangeRecorder(deps);
  const record = recorder.record;
  const availability = async (): Promise<Availability> => {
    const settings = await deps.settings().catch(() => null);
    if (!settings?.enabled) return 'disabled';
    return settings.configSecretRef ? 'ready' : 'unconfigured';
  };
  const startThinking = (): void => {
    stopThinking();
    update({ thinking: 1 });
    thinkingTimer = setInterval(() => {
      if (model.thinking >= 6) return;
      update({ thinking: waitingStep(model.thinking + 1) });
    }, deps.thinkingEveryMs ?? 2_500);
  };
  const stopThinking = (): void => {
    if (thinkingTimer) clearInterval(thinkingTimer);
    thinkingTimer = null;
    if (model.thinking) update({ thinking: 0 });
  };
  /** An open proposal becomes an assistant turn, marked with what became of it. */
  const settleProposal = (mark: string): PanelTurn[] => {
    const proposal = model.proposal;
    if (!proposal) return model.turns;
    return [
      ...model.turns,
      { role: 'assistant', content: deps.proposalTurnText(proposal.plan, mark) },
    ];
  };

  const panel: AssistantPanel = {
    getModel: () => model,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    isOpen: () => model.open,
    async toggle(open = !model.open) {
      if (!open) {
        update({ open: false });
        return;
      }
      update({ open: true, messageOpen: deps.openMessage() !== null });
      if (!loaded) {
        loaded = true;
        if (deps.history && model.turns.length === 0) {
          const stored = await deps.history.load().catch(() => []);
          if (Array.isArray(stored) && model.turns.length === 0)
            update({
              turns: stored.filter(
                (t): t is PanelTurn =>
                  !!t &&
                  (t.role === 'user' || t.role === 'assistant') &&
                  typeof t.content === 'string',
              ),
            });
        }
      }
      update({ availability: await availability() });
    },
    async ask(question, attachMessage = false) {
      if (!model.open) await panel.toggle(true);
      if (attachMessage) update({ attachMessage: true });
      if (model.availability === 'ready' || planLocally(question, deps.plannerContext()))
        await panel.send(question);
    },
    setAttach: (attach) => update({ attachMessage: attach }),
    async send(text) {
      const question = text.trim();
      if (!question || model.thinking || model.proposal?.running) return;
      const mine = ++request;
      const previous = model.proposal
        ? settleProposal('app.assistant.proposal.pending')
        : model.turns;
      const history = previous;
      const turns: PanelTurn[] = [...previous, { role: 'user', content: question }];
      setTurns(turns, { proposal: null, error: false, toolTexts: [] });
      const context = deps.plannerContext();
      const local = planLocally(question, context);
      if (local) {
        update({
          proposal: { plan: local, source: 'local', question, running: false, failure: null },
        });
        return;
      }
      const settings = await deps.settings().catch(() => null);
      const state: Availability = !settings?.enabled
        ? 'disabled'
        : settings.configSecretRef
          ? 'ready'
          : 'unconfigured';
      if (state !== 'ready') {
        update({ availability: state });
        return;
      }
      const open = deps.openMessage();
      startThinking();
      try {
        const answer = await deps.ai.assist(
          {
            task: 'assistant-chat',
            input: model.attachMessage && open ? open.text : NO_MESSAGE_ATTACHED,
            conversation: [
              ...recentTurns(history).map(({ role, content }) => ({ role, content })),
              { role: 'user', content: question },
            ],
            instructions: chatInstructions(
              plannerInstructions(deps.today(), deps.commands()),
              open?.sender ?? null,
            ),
          },
          settings!.enabled,
        );
        if (mine !== request) return;
        stopThinking();
        const output = answer.output.trim();
        const plan = planFromOutput(output);
        if (plan && plan.actions.length) {
          update({
            proposal: { plan, source: 'distant', question, running: false, failure: null },
          });
          return;
        }
        if (looksLikePlan(output)) {
          setTurns([
            ...model.turns,
            { role: 'assistant', content: deps.text('help.copilot.failed') },
          ]);
          void record(question, 'distant', 'aucun-plan', [], []);
          return;
        }
        setTurns([...model.turns, { role: 'assistant', content: output, ai: true }]);
      } catch {
        if (mine !== request) return;
        stopThinking();
        update({ error: true });
      }
    },
    async run() {
      const proposal = model.proposal;
      if (!proposal || proposal.running) return;
      update({ proposal: { ...proposal, running: true, failure: null } });
      const outcome = await deps.execute(proposal.plan);
      void recorder.ran(proposal.question, proposal.source, proposal.plan, outcome);
      if (outcome.ok) {
        const turns = settleProposal('help.copilot.done');
        setTurns(turns, { proposal: null, toolTexts: outcome.toolTexts });
        return;
      }
      update({
        proposal: {
          ...proposal,
          running: false,
          failure: {
            reason: outcome.reason ?? 'help.copilot.failed',
            ...(outcome.detail ? { detail: outcome.detail } : {}),
          },
        },
      });
    },
    cancel() {
      const proposal = model.proposal;
      if (!proposal || proposal.running) return;
      setTurns(settleProposal('app.assistant.proposal.cancelled'), { proposal: null });
      void record(
        proposal.question,
        proposal.source,
        'plan',
        proposal.plan.actions.map((a) => a.kind),
        [],
      );
    },
    clear() {
      if (model.proposal?.running) return;
      request++;
      stopThinking();
      setTurns([], { proposal: null, toolTexts: [], error: false });
    },
  };
  return panel;
}
