// Whether new mail is announced, and with what.

export type PauseChoice = 'oneHour' | 'twoHours' | 'tomorrow';

/** The ISO time until which notifications stay quiet. "tomorrow" is 08:00 local time. */
export function pauseUntil(choice: PauseChoice, now: Date = new Date()): string {
  if (choice === 'oneHour') return new Date(now.getTime() + 3_600_000).toISOString();
  if (choice === 'twoHours') return new Date(now.getTime() + 7_200_000).toISOString();
  const next = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1, 8, 0, 0, 0);
  return next.toISOString();
}

export function isPaused(pausedUntil: unknown, now: Date = new Date()): boolean {
  if (typeof pausedUntil !== 'string') return false;
  const until = Date.parse(pausedUntil);
  return Number.isFinite(until) && until > now.getTime();
}

export interface NotificationSettings {
  enabled?: boolean;
  playSound?: boolean;
  showPreview?: boolean;
  vipOnly?: boolean;
  pausedUntil?: string;
}

export interface NewMessage {
  from: string;
  subject: string;
  /** The agent's id of the message, which a click on the notice opens. */
  id?: string;
}

export interface NewMailNotice {
  folderId: string;
  folderName: string;
  count: number;
  preview?: { from: string; subject: string };
  /** The one message announced, which a click opens (previews shown or not). */
  messageId?: string;
  silent: boolean;
}

/** What to show for new messages in a folder, or null when nothing is shown. */
export function newMailNotice(
  folder: { id: string; name: string },
  messages: readonly NewMessage[],
  settings: NotificationSettings,
  vips: readonly string[] = [],
  now: Date = new Date(),
): NewMailNotice | null {
  if (settings.enabled === false || isPaused(settings.pausedUntil, now)) return null;
  const vipSet = new Set(vips.map((v) => v.trim().toLowerCase()));
  const counted =
    settings.vipOnly && vipSet.size
      ? messages.filter((m) => vipSet.has(senderAddress(m.from)))
      : messages;
  if (counted.length === 0) return null;
  const preview =
    settings.showPreview !== false && counted.length === 1
      ? { from: counted[0]!.from, subject: counted[0]!.subject }
      : undefined;
  return {
    folderId: folder.id,
    folderName: folder.name,
    count: counted.length,
    ...(preview ? { preview } : {}),
    ...(counted.length === 1 && counted[0]!.id ? { messageId: counted[0]!.id } : {}),
    silent: settings.playSound === false,
  };
}

function senderAddress(from: string): string {
  const angle = /<([^>]+)>/.exec(from);
  return (angle ? angle[1]! : from).trim().toLowerCase();
}

/** The platform's side: shows one notice (the page uses the web view's notifications). */
export interface NotificationPort {
  notifyNewMail(notice: NewMailNotice): void | Promise<void>;
}

/** Decides, then hands the notice to the platform; a failing platform is not the page's failure. */
export function createNewMailNotifier(port: NotificationPort) {
  return {
    async notify(
      folder: { id: string; name: string },
      messages: readonly NewMessage[],
      settings: NotificationSettings,
      vips: readonly string[] = [],
    ): Promise<boolean> {
      const notice = newMailNotice(folder, messages, settings, vips);
      if (!notice) return false;
      try {
        await port.notifyNewMail(notice);
        return true;
      } catch {
        return false;
      }
    },
  };
}
