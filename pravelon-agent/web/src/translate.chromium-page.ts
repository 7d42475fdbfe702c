// The digest reader's translation offer in a real page: the engine's own
// module with a stand-in worker that marks texts, models from the front's
// translation routes.

import { engineLoader, offerDigestTranslation } from './translate.ts';

const real = await import(new URL('/vendor/bergamot/translator.js', location.href).href);

class StandInBatch extends real.BatchTranslator {
  constructor(options: Record<string, unknown>) {
    const backing = new real.TranslatorBacking(options);
    backing.loadWorker = async () => {
      const loaded = new Set<string>();
      return {
        worker: { terminate() {} },
        exports: {
          hasTranslationModel: async ({ from, to }: { from: string; to: string }) =>
            loaded.has(from + to),
          loadTranslationModel: async ({ from, to }: { from: string; to: string }) =>
            void loaded.add(from + to),
          translate: async (request: {
            models: { from: string; to: string }[];
            texts: { text: string }[];
          }) => {
            const route = [request.models[0]!.from, ...request.models.map((m) => m.to)].join('-');
            if ((window as unknown as { failNext?: boolean }).failNext) {
              (window as unknown as { failNext?: boolean }).failNext = false;
              throw new Error('stand-in failure');
            }
            return request.texts.map((t) => ({ target: { text: `[${route}] ${t.text}` } }));
          },
        },
      };
    };
    super(options, backing);
  }
}
engineLoader.load = async () => ({ BatchTranslator: StandInBatch as never });

const assisted: string[] = [];
(window as unknown as { assisted: string[] }).assisted = assisted;
(window as unknown as { openDigest: () => void }).openDigest = () => {
  const reader = document.getElementById('reader')!;
  reader.innerHTML =
    '<article class="digest">' +
    '<section class="to-verify"><h2>À vérifier</h2><ul>' +
    '<li class="point"><span>Tá an t-othar go maith inniu</span></li>' +
    '<li class="point"><span>Le patient va bien et nous sommes contents pour lui.</span></li>' +
    '</ul></section>' +
    '<section class="synthesis"><h2>Synthèse</h2><ul>' +
    '<li class="point"><span>Der Befund ist nicht auffällig und wir sind mit dem Verlauf zufrieden.</span></li>' +
    '<li class="point"><span>Ο ασθενής είναι καλά</span></li>' +
    '</ul></section></article>';
  offerDigestTranslation(reader.firstElementChild!, {
    target: 'fr',
    texts: {
      button: (language) => `Traduire en ${language}`,
      pending: 'Traduction sur ce poste…',
      localMark: 'Traduction automatique, faite sur ce poste — le texte d’origine fait foi :',
      assistMark: 'Traduction automatique par Hestramo :',
      failed:
        'La traduction n’a pas pu se faire sur ce poste. Réessayez ; le texte d’origine reste affiché.',
    },
    assist: async (text) => {
      assisted.push(text);
      return `(ia) ${text}`;
    },
  });
};
document.body.setAttribute('data-ready', '');
