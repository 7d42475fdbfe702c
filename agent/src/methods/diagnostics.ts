import type { MethodModule } from '../catalogue/context.ts';

/** Diagnostics the window shows. */
export const diagnosticsMethods: MethodModule = (context, define) => {
  // How the store key is kept, for the window's lasting notice: null when the
  // system's key store holds it (or the shell gave it); otherwise where it is
  // and why.
  define('keyStoreStatus', () => context.options.keyStore ?? null);
};
