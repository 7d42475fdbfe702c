import type { MethodModule } from '../catalogue/context.ts';
import { requireText } from './params.ts';

/** Write-only access to the secret store: the interface gets references, never values. */
export const secretMethods: MethodModule = ({ stores }, define) => {
  define('setSecret', (params) => ({
    ref: stores.secrets.set(requireText(params, 'value', 'setSecret')),
  }));
  define('deleteSecret', (params) => {
    stores.secrets.delete(requireText(params, 'ref', 'deleteSecret'));
  });
};
