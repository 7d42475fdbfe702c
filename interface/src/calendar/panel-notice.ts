// The line a planning panel (agenda, tasks, notes) shows after an action:
// a catalogue key with its values, and whether the action went well.

export type Notice = {
  key: string;
  params?: Record<string, string | number>;
  tone: 'ok' | 'error';
};
