// Subscription lists in OPML: reading them in, writing ours out.

import { escapeAttribute } from './html-clean.ts';
import { webAddress } from './feed-document.ts';
import { children, readXml, type XmlElement } from './feed-xml.ts';

export const MAX_OPML_SUBSCRIPTIONS = 5_000;

export class InvalidOpmlError extends Error {
  override name = 'InvalidOpmlError';
}

export interface OpmlSubscription {
  url: string;
  title: string;
  homeUrl?: string;
  folder?: string;
}

/** The subscriptions of an OPML document, depth first, folders joined by " / ". */
export function readOpml(text: string): OpmlSubscription[] {
  const root = readXml(text);
  if (!root || root.local !== 'opml') {
    throw new InvalidOpmlError("Ce fichier n'est pas une liste d'abonnements OPML.");
  }
  const body = children(root, 'body')[0];
  if (!body) {
    throw new InvalidOpmlError("La liste OPML n'a pas de corps (`body`) — fichier illisible.");
  }
  const found: OpmlSubscription[] = [];
  const walk = (parent: XmlElement, folders: string[]) => {
    for (const outline of children(parent, 'outline')) {
      if (found.length >= MAX_OPML_SUBSCRIPTIONS) return;
      const name = (outline.attrs['text'] ?? '').trim() || (outline.attrs['title'] ?? '').trim();
      const url = (outline.attrs['xmlurl'] ?? '').trim();
      if (url) {
        const sub: OpmlSubscription = { url, title: name || url };
        const home = webAddress(outline.attrs['htmlurl']);
        if (home) sub.homeUrl = home;
        if (folders.length) sub.folder = folders.join(' / ');
        found.push(sub);
        walk(outline, folders);
      } else {
        walk(outline, name ? [...folders, name] : folders);
      }
    }
  };
  walk(body, []);
  return found;
}

export interface ExportedFeed {
  url: string;
  title?: string;
  homeUrl?: string;
  folder?: string;
}

interface FolderNode {
  name: string;
  /** Feeds and sub-folders in order of first appearance. */
  items: (FolderNode | ExportedFeed)[];
}

const isFolder = (item: FolderNode | ExportedFeed): item is FolderNode => 'items' in item;

export function writeOpml(feeds: readonly ExportedFeed[], now: Date): string {
  const top: FolderNode = { name: '', items: [] };
  for (const feed of feeds) {
    let node = top;
    for (const name of (feed.folder ?? '')
      .trim()
      .split('/')
      .map((n) => n.trim())
      .filter(Boolean)) {
      let next = node.items.find((f): f is FolderNode => isFolder(f) && f.name === name);
      if (!next) {
        next = { name, items: [] };
        node.items.push(next);
      }
      node = next;
    }
    node.items.push(feed);
  }
  const lines = [
    '<?xml version="1.0" encoding="UTF-8"?>',
    '<opml version="2.0">',
    '  <head>',
    '    <title>Voldrane</title>',
    `    <dateCreated>${now.toISOString()}</dateCreated>`,
    '  </head>',
    '  <body>',
  ];
  const a = escapeOpml;
  const write = (node: FolderNode, level: number) => {
    const pad = '  '.repeat(level);
    for (const item of node.items) {
      if (isFolder(item)) {
        lines.push(`${pad}<outline text="${a(item.name)}">`);
        write(item, level + 1);
        lines.push(`${pad}</outline>`);
        continue;
      }
      const home = item.homeUrl ? ` htmlUrl="${a(item.homeUrl)}"` : '';
      lines.push(
        `${pad}<outline text="${a(item.title ?? item.url)}" type="rss" xmlUrl="${a(item.url)}"${home}/>`,
      );
    }
  };
  write(top, 2);
  lines.push('  </body>', '</opml>');
  return `${lines.join('\n')}\n`;
}

const escapeOpml = (text: string) => escapeAttribute(text).replace(/'/g, '&apos;');
