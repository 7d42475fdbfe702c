// Mounts the ordinary add form on a render host: fields feed the controller,
// actions and the submit run its steps, every model change redraws.

import type { RenderHost, SimpleEvent } from '../host/render-host.ts';
import type { AccountFormValues } from './add-flows.ts';
import {
  createAddImapFormController,
  renderAddImapForm,
  type AddImapFormOffer,
  type T,
} from './add-imap-form.ts';

type Controller = ReturnType<typeof createAddImapFormController>;

const CHECKBOXES = new Set(['pop3', 'pop3LeaveOnServer']);

export function mountAddAccountScreen(
  host: RenderHost,
  controller: Controller,
  t: T,
  events: { onAdded?: (accountId: string) => void; onCancel?: () => void } = {},
  offer: AddImapFormOffer = {},
): () => void {
  const draw = () =>
    host.scheduleRender(
      () => (host.innerHTML = renderAddImapForm(controller.getModel(), t, offer)),
    );
  const unsubscribe = controller.subscribe(draw);
  draw();

  // Typing updates the model quietly; choices (boxes, the mode) redraw.
  const onField = (quiet: boolean) => (event: SimpleEvent) => {
    const name = event.target?.getAttribute('name');
    if (!name || !event.target) return;
    const value = event.target.getFormFieldValue(name);
    if (CHECKBOXES.has(name)) {
      if (!quiet) controller.edit({ [name]: value === true } as Partial<AccountFormValues>);
    } else if (typeof value === 'string')
      controller.edit({ [name]: value } as Partial<AccountFormValues>, {
        quiet: quiet || name !== 'mode',
      });
  };
  const onClick = (event: SimpleEvent) => {
    const action = event.target?.closest('[data-action]')?.getAttribute('data-action');
    if (action === 'settings.account.discover') void controller.discover();
    else if (action === 'test-connection') void controller.testConnection();
    else if (action === 'settings.account.cancel')
      void controller.cancel().then(() => events.onCancel?.());
  };
  const onSubmit = (event: SimpleEvent) => {
    if (event.target?.closest('form[data-form="add-imap-account"]') === null) return;
    event.preventDefault();
    void controller.submit().then((outcome) => {
      if (outcome.ok) events.onAdded?.(outcome.accountId);
    });
  };
  const removers = [
    host.addEventListener('input', onField(true)),
    host.addEventListener('change', onField(false)),
    host.addEventListener('click', onClick),
    host.addEventListener('submit', onSubmit),
  ];
  return () => {
    unsubscribe();
    for (const remove of removers) remove();
  };
}
