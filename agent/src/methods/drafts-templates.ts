import type { MethodModule } from '../catalogue/context.ts';
import { checkDraft } from '../settings/drafts.ts';
import { buildMessageTemplate } from '../settings/templates.ts';
import { requireText } from './params.ts';

/** Saved drafts and message templates. */
export const draftsTemplatesMethods: MethodModule = ({ stores }, define) => {
  define('draftList', () => stores.drafts.list());
  define('draftSave', (params) => {
    stores.drafts.save(checkDraft(params.draft));
  });
  define('draftRemove', (params) => {
    stores.drafts.remove(requireText(params, 'id', 'draftRemove'));
  });

  // By name without regard to case; the stable sort keeps insertion order for equal names.
  define('templateList', () =>
    stores.templates.listMessageTemplates().sort((a, b) => {
      const [x, y] = [a.name.toLowerCase(), b.name.toLowerCase()];
      return x < y ? -1 : x > y ? 1 : 0;
    }),
  );
  define('templateSave', (params) => {
    stores.templates.saveMessageTemplate(buildMessageTemplate(params.template));
  });
  define('templateRemove', (params) => {
    stores.templates.deleteMessageTemplate(requireText(params, 'id', 'templateRemove'));
  });
};
