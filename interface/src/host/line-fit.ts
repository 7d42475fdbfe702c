// Whether a row of controls sits on one line: what the screens measure to
// give way (labels dropped, the rest put in a menu) when their width runs short.

/** Items whose vertical centres differ by more than this do not sit on one line. */
const SAME_LINE_PX = 4;

/** Whether the drawn elements among these share one line. */
export function onOneLine(items: readonly (Element | null | undefined)[]): boolean {
  const centres = items
    .filter((e): e is HTMLElement => !!e && (e as HTMLElement).offsetParent !== null)
    .map((e) => {
      const r = e.getBoundingClientRect();
      return r.top + r.height / 2;
    });
  return centres.every((c) => Math.abs(c - centres[0]!) <= SAME_LINE_PX);
}
