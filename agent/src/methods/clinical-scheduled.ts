import type { MethodModule } from '../catalogue/context.ts';
import { ValidationQueue } from '../clinical/validation-queue.ts';
import { requireText } from './params.ts';

/** The clinical reports' validation queue, and the interface's scheduled tasks kept by due time. */
export const clinicalScheduledMethods: MethodModule = ({ stores }, define) => {
  const queue = new ValidationQueue(stores.crValidation);
  define('crValidationList', () => queue.list());
  define('crValidationEnqueue', (params) => queue.enqueue(params.input));
  define('crValidationResolve', (params) =>
    queue.resolve(
      requireText(params, 'id', 'crValidationResolve'),
      requireText(params, 'patientId', 'crValidationResolve'),
    ),
  );
  define('crValidationReject', (params) => {
    queue.reject(requireText(params, 'id', 'crValidationReject'), params.reason);
  });
  define('productivityList', () => stores.productivity.list());
  define('productivityGet', (params) =>
    stores.productivity.get(requireText(params, 'id', 'productivityGet')),
  );
  define('productivitySchedule', (params) => {
    const task = params.task as { id?: unknown } | null;
    if (typeof task !== 'object' || task === null || typeof task.id !== 'string' || !task.id)
      throw new TypeError('productivitySchedule : tâche avec identifiant attendue.');
    stores.productivity.schedule(task as { id: string });
  });
  define('productivityCancel', (params) => {
    stores.productivity.cancel(requireText(params, 'id', 'productivityCancel'));
  });
};
