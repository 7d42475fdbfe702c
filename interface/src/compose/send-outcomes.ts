// What the bar above the mailbox says of the messages handed over: a notice
// that leaves by itself (sent, programmed, taken back), the undo banner while
// a send can still be taken back, and a send the server refused, which stays
// until the user has read it, with the scheduled sends listed beside.

import type { ComposeAgent, ScreenModel, SendNotice } from './compose-model.ts';
import { NOTICE_MS } from './compose-model.ts';
import type { ScheduledSendRunner } from './scheduled-send.ts';

export function createSendOutcomes(deps: {
  screen: Omit<ScreenModel, 'compose'>;
  notify(): void;
  now(): number;
  runner: ScheduledSendRunner | null;
  agent: Pick<ComposeAgent, 'listPendingActions'>;
}) {
  const { screen, notify } = deps;
  let noticeTimer: ReturnType<typeof setTimeout> | null = null;
  let undoTimer: ReturnType<typeof setTimeout> | null = null;
  // The undo-send task whose outcome the notice will tell: sent, or waiting in the outbox.
  let awaitedSend: string | null = null;
  // Copies handed to the outbox while their server was down, by outbox entry: the
  // notice that the message went waits for them to leave.
  const waitingSends = new Map<string, { accountId: string; taskId: string | null }>();
  // Refusals the user closed, by task, while their send still fails.
  const dismissed = new Set<string>();

  /** Shows a send notice for a while; it leaves by itself, as a toast does. */
  const tell = (notice: SendNotice): void => {
    screen.sendNotice = notice;
    if (noticeTimer !== null) clearTimeout(noticeTimer);
    noticeTimer = notice
      ? setTimeout(() => {
          noticeTimer = null;
          if (screen.sendNotice === notice) screen.sendNotice = '';
          notify();
        }, NOTICE_MS)
      : null;
  };

  const clearUndo = (taskId: string): void => {
    if (awaitedSend === taskId) awaitedSend = null;
    if (screen.undo?.taskId !== taskId) return;
    screen.undo = null;
    if (undoTimer !== null) clearTimeout(undoTimer);
    undoTimer = null;
  };

  return {
    tell,

    /** An undo-send programmed: its banner until it is due, then the notice of what became of it. */
    awaitSend(taskId: string, dueAt: string): void {
      awaitedSend = taskId;
      if (undoTimer !== null) clearTimeout(undoTimer);
      screen.undo = { taskId, dueAt };
      undoTimer = setTimeout(
        () => {
          undoTimer = null;
          if (screen.undo?.taskId === taskId) screen.undo = null;
          notify();
        },
        Math.max(0, Date.parse(dueAt) - deps.now()),
      );
      notify();
    },

    /** A send taken back (or found gone): no banner nor notice waits for it. */
    takenBack: clearUndo,

    /** Copies of a send that wait in the outbox for their server. */
    noteWaiting(ids: readonly string[], accountId: string, taskId: string | null): void {
      for (const id of ids) waitingSends.set(id, { accountId, taskId });
    },

    /** The user abandoned an outbox entry: it never leaves, so it is never told sent. */
    forgetWaiting(actionId: string): void {
      waitingSends.delete(actionId);
    },

    /** The outbox changed: a waiting copy that left it went (one the user abandoned was forgotten). */
    async outboxChanged(accountId: string): Promise<void> {
      const mine = [...waitingSends].filter(([, w]) => w.accountId === accountId);
      if (mine.length === 0) return;
      const listed = await deps.agent.listPendingActions({ accountId }).catch(() => null);
      if (!listed) return;
      const still = new Set(listed.map((a) => a.id));
      const left = mine.filter(([id]) => !still.has(id));
      for (const [id] of left) waitingSends.delete(id);
      if (left.length === 0) return;
      tell('sent');
      notify();
    },

    /**
     * Reads the scheduled sends again. A send that failed is told as refused,
     * once, with its reason, never as programmed; the awaited one that left
     * is told sent (or nothing, while it waits in the outbox).
     */
    async listScheduled(): Promise<void> {
      const runner = deps.runner;
      if (!runner) return;
      const listed = await runner.list().catch(() => null);
      screen.scheduledSends = (listed ?? []).map(({ task, error }) => ({
        id: task.id,
        dueAt: task.dueAt,
        subject: task.payload.message.subject,
        to: task.payload.message.to,
        ...(error ? { error } : {}),
      }));
      if (!listed) return;
      const failed = new Map(
        screen.scheduledSends.filter((x) => x.error).map((x) => [x.id, x] as const),
      );
      // A refusal stays while its send still fails; a new one joins the shown ones.
      screen.refused = screen.refused.filter((r) => failed.get(r.taskId)?.error === r.text);
      for (const entry of failed.values())
        if (!screen.refused.some((r) => r.taskId === entry.id) && !dismissed.has(entry.id))
          screen.refused.push({ taskId: entry.id, subject: entry.subject, text: entry.error! });
      for (const id of dismissed) if (!failed.has(id)) dismissed.delete(id);
      const awaited = awaitedSend;
      if (!awaited) return;
      const entry = screen.scheduledSends.find((x) => x.id === awaited);
      if (entry && !entry.error) return;
      awaitedSend = null;
      if (entry) return;
      // Gone from the scheduled sends: it went, or waits in the outbox for its server.
      const waiting = [...waitingSends.values()].some((w) => w.taskId === awaited);
      tell(waiting ? '' : 'sent');
    },

    /** The user read a refusal: it leaves the bar; the send stays listed with its reason. */
    dismissRefusal(taskId: string): void {
      screen.refused = screen.refused.filter((r) => r.taskId !== taskId);
      dismissed.add(taskId);
      notify();
    },
  };
}
