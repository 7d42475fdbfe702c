// Address books outside the panel: the CardDAV account (server, choice of
// book, syncs, forgetting) and the LDAP directories searched when writing.
import type { CardDavAccount, FormField, FormFields } from './contacts-model.ts';
import type { ContactsState } from './contacts-state.ts';

export function createAddressSources(state: ContactsState) {
  const { options, book, set, run, reload, readAccount } = state;

  const ensureSecretGone = async (ref: string | null) => {
    if (ref) await options.secrets.remove(ref).catch(() => undefined);
  };

  async function syncAccount(account: CardDavAccount, silent: boolean): Promise<void> {
    if (!silent) set({ carddav: { ...state.model.carddav, status: 'syncing', error: null } });
    try {
      const outcome = await options.carddav.sync(
        account.addressBookUrl,
        account.credentialsSecretRef,
      );
      await options.settings.change({
        carddav: { ...account, lastSyncAt: new Date().toISOString() },
      });
      book.reload();
      await reload();
      set({
        carddav: {
          ...state.model.carddav,
          status: null,
          error: null,
          outcome: silent ? state.model.carddav.outcome : outcome,
        },
      });
    } catch (error) {
      set({
        carddav: {
          ...state.model.carddav,
          status: null,
          error: silent ? state.model.carddav.error : 'sync',
        },
      });
      if (!silent) throw error;
    }
  }

  const actions: Record<string, (data: FormField) => Promise<void>> = {
    'contacts.carddav.connect': async () =>
      set({
        selectedId: null,
        editing: false,
        form: null,
        carddav: {
          ...state.model.carddav,
          form: { serverUrl: 'https://', username: '' },
          found: null,
          error: null,
        },
      }),
    'contacts.carddav.cancel': async () => {
      await ensureSecretGone(state.model.carddav.pendingSecretRef);
      set({
        carddav: {
          ...state.model.carddav,
          form: null,
          found: null,
          pendingSecretRef: null,
          error: null,
        },
      });
    },
    'contacts.carddav.choose': (data) =>
      run(async () => {
        const ref = state.model.carddav.pendingSecretRef;
        const book = state.model.carddav.found?.find((b) => b.url === data('data-url'));
        if (!ref || !book || !state.model.carddav.form) return;
        const account: CardDavAccount = {
          serverUrl: state.model.carddav.form.serverUrl,
          addressBookUrl: book.url,
          displayName: book.displayName,
          credentialsSecretRef: ref,
        };
        await options.settings.change({ carddav: account });
        set({
          carddav: {
            ...state.model.carddav,
            account,
            form: null,
            found: null,
            pendingSecretRef: null,
          },
        });
        await syncAccount(account, false);
        set({ notice: { kind: 'synced' } });
      }),
    'contacts.carddav.sync': () =>
      run(async () => {
        const account = state.model.carddav.account;
        if (account) await syncAccount(account, false);
        set({ notice: { kind: 'synced' } });
      }),
    'contacts.carddav.forget': () =>
      run(async () => {
        const account = state.model.carddav.account;
        if (!account) return;
        await options.settings.change({ carddav: undefined });
        await ensureSecretGone(account.credentialsSecretRef);
        set({ carddav: { ...state.model.carddav, account: null, outcome: null, error: null } });
      }),
    'contacts.directory.add': async () =>
      set({
        selectedId: null,
        editing: false,
        form: null,
        directories: { ...state.model.directories, form: { values: { mode: 'implicit-tls' } } },
      }),
    'contacts.directory.cancel': async () =>
      set({ directories: { ...state.model.directories, form: null } }),
    'contacts.directory.test': (data) =>
      run(async () => {
        const directory = state.model.directories.directories.find(
          (d) => d.id === data('data-directory-id'),
        );
        if (!directory) return;
        set({ directories: { ...state.model.directories, testing: directory.id, test: null } });
        const answer = await options.directory
          .test(directory)
          .catch(() => ({ ok: false, reason: 'failed' }) as const);
        set({
          directories: {
            ...state.model.directories,
            testing: null,
            test: {
              id: directory.id,
              ok: answer.ok,
              ...(answer.reason ? { reason: answer.reason } : {}),
            },
          },
        });
      }),
    'contacts.directory.toggle': (data) =>
      run(async () => {
        const list = (options.settings.read().directories as unknown[] | undefined) ?? [];
        const id = data('data-directory-id');
        await options.settings.change({
          directories: list.map((d) =>
            (d as { id?: string }).id === id
              ? { ...(d as object), enabled: (d as { enabled?: boolean }).enabled === false }
              : d,
          ),
        });
        await reload();
      }),
    'contacts.directory.remove': (data) =>
      run(async () => {
        const list = (options.settings.read().directories as unknown[] | undefined) ?? [];
        const id = data('data-directory-id');
        const gone = list.find((d) => (d as { id?: string }).id === id) as
          { passwordSecretRef?: string } | undefined;
        await options.settings.change({ directories: list.filter((d) => d !== gone) });
        await ensureSecretGone(gone?.passwordSecretRef ?? null);
        await reload();
      }),
  };

  const forms: Record<string, (field: FormField, fields: FormFields) => Promise<void>> = {
    carddavServer: (field) =>
      run(async () => {
        const serverUrl = field('serverUrl').trim();
        const username = field('username').trim();
        const password = field('password');
        const invalid = !/^https:\/\/[^\s/?#]+/i.test(serverUrl)
          ? 'serverUrl'
          : !username
            ? 'username'
            : !password
              ? 'password'
              : undefined;
        if (invalid) {
          set({ carddav: { ...state.model.carddav, form: { serverUrl, username, invalid } } });
          return;
        }
        await ensureSecretGone(state.model.carddav.pendingSecretRef);
        const ref = await options.secrets.set(JSON.stringify({ username, password }));
        set({
          carddav: {
            ...state.model.carddav,
            form: { serverUrl, username },
            status: 'discovering',
            error: null,
            pendingSecretRef: ref,
          },
        });
        let found: { url: string; displayName?: string }[] = [];
        try {
          found = await options.carddav.discover(serverUrl, ref);
        } catch {
          found = [];
        }
        if (found.length === 0) {
          await ensureSecretGone(ref);
          set({
            carddav: {
              ...state.model.carddav,
              status: null,
              error: 'discover',
              pendingSecretRef: null,
            },
          });
          return;
        }
        set({
          carddav: {
            ...state.model.carddav,
            status: null,
            found: found.map((b) => ({ url: b.url, displayName: b.displayName || b.url })),
          },
        });
      }),
    ldapDirectory: (field) =>
      run(async () => {
        const values = {
          name: field('name').trim(),
          host: field('host').trim(),
          port: field('port').trim(),
          mode: field('mode') === 'starttls' ? 'starttls' : 'implicit-tls',
          baseDn: field('baseDn').trim(),
          bindDn: field('bindDn').trim(),
        };
        const port =
          values.port === '' ? (values.mode === 'starttls' ? 389 : 636) : Number(values.port);
        const password = field('password');
        const invalid = !values.host
          ? 'host'
          : !Number.isInteger(port) || port < 1 || port > 65535
            ? 'port'
            : values.bindDn && !password
              ? 'password'
              : undefined;
        if (invalid) {
          set({ directories: { ...state.model.directories, form: { values, invalid } } });
          return;
        }
        const passwordSecretRef = values.bindDn ? await options.secrets.set(password) : undefined;
        const record = {
          id: options.newId(),
          name: values.name || values.host,
          host: values.host,
          port,
          tls: { mode: values.mode },
          baseDn: values.baseDn,
          scope: 'sub',
          maxResults: 25,
          enabled: true,
          ...(values.bindDn ? { bindDn: values.bindDn, passwordSecretRef } : {}),
        };
        const list = (options.settings.read().directories as unknown[] | undefined) ?? [];
        await options.settings.change({ directories: [...list, record] });
        set({ directories: { ...state.model.directories, form: null } });
        await reload();
      }),
  };

  /** Account setup: discovers the books on a server, links the first and synchronises. */
  async function connectServer(
    serverUrl: string,
    ref: string,
  ): Promise<'connected' | 'already' | 'none' | 'failed'> {
    if (readAccount()) return 'already';
    try {
      const [first] = await options.carddav.discover(serverUrl, ref);
      if (!first) return 'none';
      const account = {
        serverUrl,
        addressBookUrl: first.url,
        displayName: first.displayName || first.url,
        credentialsSecretRef: ref,
      };
      await options.settings.change({ carddav: account });
      await syncAccount(account, true);
      return 'connected';
    } catch {
      return 'failed';
    }
  }

  /** Synchronises quietly when an account exists. */
  async function backgroundSync(): Promise<void> {
    const account = readAccount();
    if (account && !state.model.pending) await syncAccount(account, true).catch(() => undefined);
  }

  return { actions, forms, connectServer, backgroundSync };
}
