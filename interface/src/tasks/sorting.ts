// The order and the filters of the task list, and the priority buckets.
import { compareTasks, isOpenTask } from '../calendar/icalendar.ts';
import type { CalendarTask } from '@voldrane/contract/ical/records';
import { toInstant } from '@voldrane/contract/ical/zones';
import { fold } from '../calendar/text-fold.ts';

export const SORTS = ['due', 'priority', 'title'] as const;
export type TaskSort = (typeof SORTS)[number];
export const FILTERS = ['open', 'current', 'all'] as const;
export type TaskFilter = (typeof FILTERS)[number];

export type PriorityBucket = 'none' | 'high' | 'medium' | 'low';

export function priorityBucket(priority: number): PriorityBucket {
  if (priority >= 1 && priority <= 4) return 'high';
  if (priority === 5) return 'medium';
  if (priority >= 6 && priority <= 9) return 'low';
  return 'none';
}

const open = (a: CalendarTask, b: CalendarTask) => Number(isOpenTask(b)) - Number(isOpenTask(a));
const rank = (p: number) => (p === 0 ? 10 : p);
const titles = new Intl.Collator('fr', { sensitivity: 'base', numeric: true });

export function sortTasks(tasks: readonly CalendarTask[], sort: TaskSort): CalendarTask[] {
  const by =
    sort === 'due'
      ? compareTasks
      : sort === 'priority'
        ? (a: CalendarTask, b: CalendarTask) =>
            open(a, b) || rank(a.priority) - rank(b.priority) || compareTasks(a, b)
        : (a: CalendarTask, b: CalendarTask) =>
            open(a, b) || titles.compare(a.summary, b.summary) || compareTasks(a, b);
  return [...tasks].sort(by);
}

/** Whether a task has started: no start, or a start not after now. */
function started(task: CalendarTask, now: Date): boolean {
  if (!task.start) return true;
  const start = task.start.dateOnly
    ? new Date(task.start.year, task.start.month - 1, task.start.day).getTime()
    : toInstant(task.start).instant.getTime();
  return start <= now.getTime();
}

export function filterTasks(
  tasks: readonly CalendarTask[],
  filter: TaskFilter,
  query: string,
  now: Date,
): CalendarTask[] {
  const words = fold(query)
    .split(/\s+/)
    .filter((w) => w !== '');
  return tasks.filter((t) => {
    if (filter === 'open' && !isOpenTask(t)) return false;
    if (filter === 'current' && (!isOpenTask(t) || !started(t, now))) return false;
    if (words.length === 0) return true;
    const text = fold([t.summary, t.description ?? '', t.categories.join(' ')].join(' '));
    return words.every((w) => text.includes(w));
  });
}

export function readSort(value: unknown): TaskSort {
  return (SORTS as readonly unknown[]).includes(value) ? (value as TaskSort) : 'due';
}

export function readFilter(value: unknown): TaskFilter {
  return (FILTERS as readonly unknown[]).includes(value) ? (value as TaskFilter) : 'open';
}
