// The activity bar's click rule.

export interface ActivityBarState {
  /** The view shown. */
  current: string;
  /** Whether its side column shows. */
  sideOpen: boolean;
}

/** Clicking the current view toggles its side column; another view is selected with its side column shown. */
export function activityBarClick(state: ActivityBarState, clicked: string): ActivityBarState {
  if (clicked === state.current) return { current: state.current, sideOpen: !state.sideOpen };
  return { current: clicked, sideOpen: true };
}
