import { openImapClient, type ImapConfig, type ImapDependencies } from '../mail/imap-transport.ts';

type Exec = (
  command: string,
  attributes: unknown[],
  options: unknown,
) => Promise<{ next?: () => void }>;

/**
 * Reads MYRIGHTS for several folders over one short connection of its own.
 * The mail connection's own rights request leaves its command queue waiting
 * for a release it never gets, which would stall every later command of the
 * session; this one releases each answer.
 */
export async function readImapRights(
  config: ImapConfig,
  deps: ImapDependencies,
  paths: string[],
): Promise<Map<string, string | null>> {
  const rights = new Map<string, string | null>();
  if (!paths.length) return rights;
  const client = await openImapClient(config, deps);
  try {
    const exec = (client as unknown as { exec: Exec }).exec.bind(client);
    for (const path of paths) {
      let found: string | null = null;
      try {
        const answer = await exec('MYRIGHTS', [{ type: 'STRING', value: path }], {
          untagged: {
            MYRIGHTS: async (untagged: { attributes?: { value?: unknown }[] }) => {
              const last = untagged.attributes?.at(-1)?.value;
              if (typeof last === 'string') found = last;
            },
          },
        });
        answer.next?.();
      } catch {
        found = null;
      }
      rights.set(path, found);
    }
  } finally {
    await client.logout().catch(() => client.close());
  }
  return rights;
}
