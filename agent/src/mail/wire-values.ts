// The values of a server's answer as read from its bytes, in the IMAP
// library's node shape (its envelope and structure readers take them).

export type WireAtom = {
  type: 'ATOM';
  value: string;
  section?: WireValue[];
  partial?: number[];
};
export type WireString = { type: 'STRING'; value: string };
export type WireLiteral = { type: 'LITERAL'; value: Buffer };
export type WireValue = WireAtom | WireString | WireLiteral | null | WireValue[];
