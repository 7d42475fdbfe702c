/**
 * Review notifications for a desktop shell of PRAVELON's own; inert unless
 * such a shell exposes its bridge to the page, which the workstation never does.
 */

import { shellBridge } from './update.ts';

void shellBridge();
