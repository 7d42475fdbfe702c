// A directory as the interface keeps it in its settings, checked and completed;
// the agent reads the same record before each search.

export interface LdapAttributes {
  displayName: string[];
  email: string[];
  phone: string[];
  organization: string[];
  title: string[];
  department: string[];
  givenName: string[];
  familyName: string[];
}

export interface LdapDirectory {
  id: string;
  name: string;
  host: string;
  port: number;
  tls: { mode: 'implicit-tls' | 'starttls'; minVersion: 'TLS1.2' | 'TLS1.3' };
  baseDn: string;
  scope: 'base' | 'one' | 'sub';
  bindDn?: string;
  passwordSecretRef?: string;
  maxResults: number;
  attributes: LdapAttributes;
  enabled: boolean;
}

export const MAX_RESULTS = 200;

export const DEFAULT_ATTRIBUTES: LdapAttributes = {
  displayName: ['displayname', 'cn'],
  email: ['mail'],
  phone: ['telephonenumber', 'mobile'],
  organization: ['o', 'company'],
  title: ['title'],
  department: ['ou', 'department'],
  givenName: ['givenname'],
  familyName: ['sn'],
};

const text = (value: unknown) => (typeof value === 'string' ? value.trim() : '');

/** The normalised directory, or null when it cannot be used. */
export function normaliseDirectory(given: unknown): LdapDirectory | null {
  if (!given || typeof given !== 'object') return null;
  const d = given as Record<string, unknown>;
  const id = text(d.id);
  const host = text(d.host);
  if (!id || !host) return null;
  const port = d.port === undefined || d.port === null ? 636 : d.port;
  if (typeof port !== 'number' || !Number.isInteger(port) || port < 1 || port > 65535) return null;
  const tls = (d.tls && typeof d.tls === 'object' ? d.tls : {}) as Record<string, unknown>;
  const mode =
    tls.mode === 'starttls' || (tls.mode === undefined && port === 389)
      ? 'starttls'
      : 'implicit-tls';
  const scope = d.scope === undefined ? 'sub' : d.scope;
  if (scope !== 'base' && scope !== 'one' && scope !== 'sub') return null;
  const bindDn = text(d.bindDn);
  const passwordSecretRef = text(d.passwordSecretRef);
  if (bindDn && !passwordSecretRef) return null;
  const wanted =
    typeof d.maxResults === 'number' && Number.isFinite(d.maxResults) && d.maxResults >= 1
      ? Math.trunc(d.maxResults)
      : 25;
  const givenAttributes = (
    d.attributes && typeof d.attributes === 'object' ? d.attributes : {}
  ) as Record<string, unknown>;
  const attributes = { ...DEFAULT_ATTRIBUTES };
  for (const field of Object.keys(DEFAULT_ATTRIBUTES) as (keyof LdapAttributes)[]) {
    const list = givenAttributes[field];
    const names = Array.isArray(list) ? list.map((n) => text(n).toLowerCase()).filter(Boolean) : [];
    if (names.length) attributes[field] = names;
  }
  const directory: LdapDirectory = {
    id,
    name: text(d.name) || host,
    host,
    port,
    tls: { mode, minVersion: tls.minVersion === 'TLS1.3' ? 'TLS1.3' : 'TLS1.2' },
    baseDn: text(d.baseDn),
    scope,
    maxResults: Math.min(wanted, MAX_RESULTS),
    attributes,
    enabled: d.enabled !== false,
  };
  if (bindDn) {
    directory.bindDn = bindDn;
    directory.passwordSecretRef = passwordSecretRef;
  }
  return directory;
}
