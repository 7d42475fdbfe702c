/** The OAuth providers mail accounts sign in with, and what each asks and gives. */

export type OAuthProviderName = 'google' | 'microsoft' | 'pro-sante-connect';
export type OAuthEnvironment = 'production' | 'bas';

export const OAUTH_PROVIDER_NAMES: readonly OAuthProviderName[] = [
  'google',
  'microsoft',
  'pro-sante-connect',
];

/** Where a provider answers; tests point these at their own provider. */
export interface OAuthEndpoints {
  authorizationUrl: string;
  tokenUrl: string;
  /** The ID-token issuer and its key set, for providers whose ID tokens are verified. */
  issuer?: string;
  jwksUrl?: string;
}

export interface OAuthProvider {
  name: OAuthProviderName;
  scopes: readonly string[];
  migrationScopes: readonly string[];
  extraParameters: Readonly<Record<string, string>>;
  /** Whether the account address comes from the ID token (else the caller names the mailbox). */
  addressFromIdToken: boolean;
  loopbackHost: '127.0.0.1' | 'localhost';
  /** Whether ID tokens are verified against the issuer's published keys. */
  verifiesIdToken: boolean;
  /** Microsoft Graph scopes; absent for a provider that opens no Exchange mailbox. */
  graph?: GraphScopes;
  /** A confidential client whose code exchange goes through the token-exchange service. */
  confidential: boolean;
  endpoints: Readonly<Record<OAuthEnvironment, OAuthEndpoints>>;
}

export interface GraphScopes {
  base: readonly string[];
  migration: readonly string[];
  shared: readonly string[];
  meeting: readonly string[];
  sharedMeeting: readonly string[];
}

const GRAPH = 'https://graph.microsoft.com/';
const graph = (names: string[]) =>
  names.map((n) => (n === 'offline_access' || n === 'openid' || n === 'email' ? n : GRAPH + n));

const GOOGLE_ENDPOINTS: OAuthEndpoints = {
  authorizationUrl: 'https://accounts.google.com/o/oauth2/v2/auth',
  tokenUrl: 'https://oauth2.googleapis.com/token',
};
const MICROSOFT_ENDPOINTS: OAuthEndpoints = {
  authorizationUrl: 'https://login.microsoftonline.com/common/oauth2/v2.0/authorize',
  tokenUrl: 'https://login.microsoftonline.com/common/oauth2/v2.0/token',
};

function walletEndpoints(walletHost: string, authHost: string): OAuthEndpoints {
  const realm = `https://${authHost}/auth/realms/esante-wallet`;
  return {
    authorizationUrl: `https://${walletHost}/auth`,
    tokenUrl: `${realm}/protocol/openid-connect/token`,
    issuer: realm,
    jwksUrl: `${realm}/protocol/openid-connect/certs`,
  };
}

export const OAUTH_PROVIDERS: Readonly<Record<OAuthProviderName, OAuthProvider>> = {
  google: {
    name: 'google',
    scopes: ['https://mail.google.com/', 'openid', 'email'],
    migrationScopes: [
      'https://www.googleapis.com/auth/calendar.readonly',
      'https://www.googleapis.com/auth/contacts.readonly',
    ],
    extraParameters: { access_type: 'offline', prompt: 'consent' },
    addressFromIdToken: true,
    loopbackHost: '127.0.0.1',
    verifiesIdToken: false,
    confidential: false,
    endpoints: { production: GOOGLE_ENDPOINTS, bas: GOOGLE_ENDPOINTS },
  },
  microsoft: {
    name: 'microsoft',
    scopes: [
      'https://outlook.office.com/IMAP.AccessAsUser.All',
      'https://outlook.office.com/SMTP.Send',
      'offline_access',
      'openid',
      'email',
    ],
    migrationScopes: [],
    extraParameters: { prompt: 'select_account' },
    addressFromIdToken: true,
    loopbackHost: '127.0.0.1',
    verifiesIdToken: false,
    confidential: false,
    graph: {
      base: graph([
        'Mail.ReadWrite',
        'Mail.Send',
        'MailboxSettings.ReadWrite',
        'offline_access',
        'openid',
        'email',
      ]),
      migration: graph(['Calendars.Read', 'Contacts.Read']),
      shared: graph(['Mail.ReadWrite.Shared', 'Mail.Send.Shared']),
      meeting: graph(['Calendars.ReadWrite']),
      sharedMeeting: graph(['Calendars.ReadWrite.Shared']),
    },
    endpoints: { production: MICROSOFT_ENDPOINTS, bas: MICROSOFT_ENDPOINTS },
  },
  'pro-sante-connect': {
    name: 'pro-sante-connect',
    scopes: ['openid', 'scope_all'],
    migrationScopes: [],
    extraParameters: { acr_values: 'eidas1' },
    addressFromIdToken: false,
    loopbackHost: 'localhost',
    verifiesIdToken: true,
    confidential: true,
    endpoints: {
      production: walletEndpoints('wallet.esw.esante.gouv.fr', 'auth.esw.esante.gouv.fr'),
      bas: walletEndpoints('wallet.bas.psc.esante.gouv.fr', 'auth.bas.psc.esante.gouv.fr'),
    },
  },
};

export function isProviderName(name: unknown): name is OAuthProviderName {
  return typeof name === 'string' && (OAUTH_PROVIDER_NAMES as readonly string[]).includes(name);
}

export function isEnvironment(name: unknown): name is OAuthEnvironment {
  return name === 'production' || name === 'bas';
}

/** Endpoint replacements by provider (tests point every provider at their own). */
export type EndpointOverrides = Partial<Record<OAuthProviderName, OAuthEndpoints>>;

export function endpointsOf(
  provider: OAuthProvider,
  environment: OAuthEnvironment,
  overrides: EndpointOverrides = {},
): OAuthEndpoints {
  return overrides[provider.name] ?? provider.endpoints[environment];
}

/** The grants a Graph token record asks for, beyond the base. */
export interface GraphGrants {
  lomerandSource?: true;
  sharedMailbox?: true;
  meetingResponse?: true;
}

/** The Graph scope set: the base, then the parts the record asks for, in that order. */
export function graphScopes(scopes: GraphScopes, grants: GraphGrants): string[] {
  return [
    ...scopes.base,
    ...(grants.lomerandSource ? scopes.migration : []),
    ...(grants.sharedMailbox ? scopes.shared : []),
    ...(grants.meetingResponse
      ? grants.sharedMailbox
        ? scopes.sharedMeeting
        : scopes.meeting
      : []),
  ];
}
