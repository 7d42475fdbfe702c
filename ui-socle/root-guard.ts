// The library's sheets only apply inside the application root (#app): a
// component mounted elsewhere would show unstyled, so say so once per host.

export const SOCLE_ROOT_WARNING =
  "SOCLE : ce composant est monté hors de l'élément #app ; les feuilles de style du socle ne s'y appliqueront pas. Donnez l'id app à la racine de l'application.";

const warned = new WeakSet<object>();

/** Whether the element lies inside (or is) the element with id "app". */
export function insideSocleRoot(element: Element): boolean {
  return element.closest('#app') !== null;
}

/** Warns once per host on the console when the host lies outside #app; answers whether it does. */
export function warnIfOutsideSocleRoot(host: Element | Document): boolean {
  const element = 'documentElement' in host ? host.getElementById('app') : host;
  if (element && (insideSocleRoot(element) || element.querySelector('#app'))) return false;
  const key = element ?? host;
  if (!warned.has(key)) {
    warned.add(key);
    console.warn(SOCLE_ROOT_WARNING);
  }
  return true;
}
