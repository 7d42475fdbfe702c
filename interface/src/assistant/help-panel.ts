// The contextual help as its side panel holds it: a question answered by a
// plan (made here, or by the AI service when it is on), else by the help's own
// topics, else by the AI service's words; a plan runs only when asked, and
// each plan asked is recorded as an exchange when the user lets it be.

import type { AiClient, AiSettings } from './ai-client.ts';
import { createExchangeRecorder } from './assistant-panel.ts';
import type { PlanOutcome } from './executor.ts';
import { askHelp, helpFallback, searchHelp } from './help.ts';
import type { HelpModel } from './help-view.ts';
import { plannerInstructions } from './instructions.ts';
import { planLocally, type PlannerContext } from './local-planner.ts';
import { planFromOutput, type Plan } from './plan.ts';

export interface HelpPanel {
  getModel(): HelpModel;
  subscribe(listener: () => void): () => void;
  set(patch: Partial<HelpModel>): void;
  /** Opens (for the shown panel) or closes the help; a question in flight is dropped. */
  toggle(open?: boolean): void;
  ask(question: string): Promise<void>;
  /** Runs the shown plan. */
  runPlan(): Promise<void>;
  /** Drops the shown answer and any question in flight. */
  cancel(): void;
}

export function createHelpPanel(deps: {
  ai: AiClient;
  aiSettings(): Promise<AiSettings>;
  /** Whether a remote plan may be asked (with the agent only). */
  remote: boolean;
  plannerContext(): PlannerContext;
  openMessage(): { sender: string; text: string } | null;
  commands(): Parameters<typeof plannerInstructions>[1];
  today(): string;
  /** The rail's panel shown, whose topics the help searches first. */
  currentPanel(): string;
  language(): string;
  online(): boolean;
  execute(plan: Plan): Promise<PlanOutcome>;
  /** Closes the assistant's panel: the help takes its place. */
  closeAssistant(): void;
  t(key: string): string;
}): HelpPanel {
  const { ai, t } = deps;
  const listeners = new Set<() => void>();
  let help: HelpModel = {
    open: false,
    panel: 'mail',
    answer: null,
    running: false,
    failure: null,
    toolTexts: [],
  };
  let helpRequest = 0;
  // The question a help plan answers, for its exchange record (only its length leaves).
  let helpQuestion = '';
  // The shown plan's outcome was recorded (it ran); a plan dropped unrun is recorded as planned.
  let helpPlanRecorded = false;
  const setHelp = (patch: Partial<HelpModel>): void => {
    const shown = help.answer;
    if (
      shown?.origin === 'plan' &&
      'answer' in patch &&
      patch.answer !== shown &&
      !helpPlanRecorded &&
      !help.running
    ) {
      helpPlanRecorded = true;
      void exchanges.record(
        helpQuestion,
        shown.source,
        'plan',
        shown.plan.actions.map((a) => a.kind),
        [],
      );
    }
    if (patch.answer?.origin === 'plan') helpPlanRecorded = false;
    help = { ...help, ...patch };
    for (const listener of listeners) listener();
  };
  const exchanges = createExchangeRecorder({
    ai,
    settings: deps.aiSettings,
    language: deps.language,
    today: deps.today,
  });
  const runHelpQuestion = async (question: string): Promise<void> => {
    const mine = ++helpRequest;
    setHelp({ answer: null, failure: null, toolTexts: [], running: false });
    helpQuestion = question;
    const ai$ = await deps.aiSettings().catch(() => null);
    const remote = deps.remote && ai$?.enabled && ai$.configSecretRef ? ai$ : null;
    await askHelp(
      question,
      {
        planLocally: (q) => planLocally(q, deps.plannerContext()),
        planRemotely: remote
          ? async (q) => {
              const open = deps.openMessage();
              const answer = await ai.assist(
                {
                  task: 'plan-copilot',
                  input: open ? `${q}\n\n[Message ouvert — expéditeur : ${open.sender}]` : q,
                  instructions: plannerInstructions(deps.today(), deps.commands()),
                },
                true,
              );
              const plan = planFromOutput(answer.output);
              // No plan came of a planning request: recorded even when a newer question made it stale.
              if (!plan?.actions.length) void exchanges.record(q, 'distant', 'aucun-plan', [], []);
              return plan;
            }
          : null,
        search: (q) => searchHelp(q, deps.currentPanel(), (key) => t(key)),
        fallback: ai$ ? (q) => helpFallback(ai, ai$, deps.online(), deps.language(), q) : null,
      },
      (answer) => {
        if (mine === helpRequest) setHelp({ answer });
      },
      () => mine === helpRequest,
    );
  };
  const toggleHelp = (open = !help.open): void => {
    helpRequest++;
    // One side panel at a time: the help takes the assistant's place.
    if (open) deps.closeAssistant();
    setHelp({
      open,
      panel: deps.currentPanel(),
      answer: null,
      failure: null,
      toolTexts: [],
    });
  };
  const runHelpPlan = async (): Promise<void> => {
    const answer = help.answer;
    if (answer?.origin !== 'plan' || help.running) return;
    setHelp({ running: true, failure: null });
    const outcome = await deps.execute(answer.plan);
    helpPlanRecorded = true;
    void exchanges.ran(helpQuestion, answer.source, answer.plan, outcome);
    if (!outcome.ok) setHelp({ running: false, failure: outcome.reason ?? 'help.copilot.failed' });
    else if (outcome.toolTexts.length)
      setHelp({ running: false, answer: null, toolTexts: outcome.toolTexts });
    else toggleHelp(false);
  };
  return {
    getModel: () => help,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    set: setHelp,
    toggle: toggleHelp,
    ask: runHelpQuestion,
    runPlan: runHelpPlan,
    cancel() {
      helpRequest++;
      setHelp({ answer: null, failure: null });
    },
  };
}
