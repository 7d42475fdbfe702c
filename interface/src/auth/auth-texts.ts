// The sign-in screen speaks French whatever the chosen language: it shows
// before the user's settings are read.

import { auth } from '../i18n/fr/auth.ts';

export const AUTH_TEXTS: Readonly<Record<string, string>> = auth;

export const authText = (key: string): string => AUTH_TEXTS[key] ?? key;
