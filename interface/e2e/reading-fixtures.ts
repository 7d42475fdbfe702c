// Attachments made by independent tools for the reading pane's tests:
// Ghostscript writes the PDF and the picture, the docx and exceljs packages
// the word-processing file and the two-sheet workbook.

import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  Document,
  Packer,
  Paragraph,
  HeadingLevel,
  Table,
  TableRow,
  TableCell,
  TextRun,
} from 'docx';
import ExcelJS from 'exceljs';
import { tempDir } from '@voldrane/testkit';
import { python } from '../src/mail/testing/python.ts';

export interface ReadingFixtures {
  pdf31: Uint8Array;
  png: Uint8Array;
  docx: Uint8Array;
  xlsx: Uint8Array;
  /** "Nom;Ville / Hélène;Orléans" in windows-1252. */
  csv1252: Uint8Array;
  /** A meeting request from the organiser to the cabinet, written by Python's icalendar. */
  invitation: string;
}

function ghostscript(postscript: string, device: string, extra: string[] = []): Uint8Array {
  const dir = tempDir('voldrane-gs-');
  try {
    const input = join(dir.path, 'in.ps');
    const output = join(dir.path, 'out');
    writeFileSync(input, postscript);
    execFileSync('gs', [
      '-q',
      '-dNOPAUSE',
      '-dBATCH',
      '-dSAFER',
      `-sDEVICE=${device}`,
      ...extra,
      `-sOutputFile=${output}`,
      input,
    ]);
    return new Uint8Array(readFileSync(output));
  } finally {
    dir.remove();
  }
}

export async function makeReadingFixtures(): Promise<ReadingFixtures> {
  const pdf31 = ghostscript(
    '/Helvetica findfont 36 scalefont setfont 1 1 31 { /n exch def 72 700 moveto (Page ) show n 3 string cvs show 72 650 moveto (Compte rendu) show showpage } for',
    'pdfwrite',
  );
  const png = ghostscript(
    '0.1 0.5 0.8 setrgbcolor 0 0 moveto 64 0 rlineto 0 48 rlineto -64 0 rlineto closepath fill showpage',
    'png16m',
    ['-g64x48', '-r72'],
  );
  const docx = await Packer.toBuffer(
    new Document({
      sections: [
        {
          children: [
            new Paragraph({ text: 'Compte rendu opératoire', heading: HeadingLevel.HEADING_1 }),
            new Paragraph({
              children: [
                new TextRun({ text: 'Intervention sans complication. ', bold: true }),
                new TextRun('Suites simples.'),
              ],
            }),
            new Table({
              rows: [
                new TableRow({
                  children: [
                    new TableCell({ children: [new Paragraph('Examen')] }),
                    new TableCell({ children: [new Paragraph('Résultat')] }),
                  ],
                }),
                new TableRow({
                  children: [
                    new TableCell({ children: [new Paragraph('Hémoglobine')] }),
                    new TableCell({ children: [new Paragraph('13,2 g/dL')] }),
                  ],
                }),
              ],
            }),
          ],
        },
      ],
    }),
  );
  const book = new ExcelJS.Workbook();
  const results = book.addWorksheet('Résultats');
  results.addRow(['Patient', 'Date', 'Valeur']);
  results.addRow(['Durand', new Date(Date.UTC(2026, 2, 14)), 4.2]);
  for (let i = 0; i < 1100; i += 1) results.addRow([`Ligne ${i + 1}`, null, i]);
  const notes = book.addWorksheet('Notes');
  notes.addRow(['Contrôle dans trois mois']);
  const xlsx = new Uint8Array(await book.xlsx.writeBuffer());
  const invitation = python<string>(
    [
      'import json, datetime',
      'from icalendar import Calendar, Event, vCalAddress',
      'cal = Calendar(); cal.add("prodid", "-//test//fixture//FR"); cal.add("version", "2.0"); cal.add("method", "REQUEST")',
      'ev = Event(); ev.add("uid", "rcp-2026-06-10@clinique.example"); ev.add("summary", "Réunion de concertation pluridisciplinaire")',
      'ev.add("dtstart", datetime.datetime(2026, 6, 10, 12, 30, tzinfo=datetime.timezone.utc)); ev.add("dtend", datetime.datetime(2026, 6, 10, 13, 30, tzinfo=datetime.timezone.utc))',
      'ev.add("dtstamp", datetime.datetime(2026, 6, 1, 8, 0, tzinfo=datetime.timezone.utc)); ev.add("location", "Salle 3")',
      'org = vCalAddress("mailto:anne.roy@clinique.example"); org.params["cn"] = "Dr Anne Roy"; ev["organizer"] = org',
      'att = vCalAddress("mailto:cabinet@morvan.example"); att.params["partstat"] = "NEEDS-ACTION"; att.params["rsvp"] = "TRUE"; ev.add("attendee", att)',
      'cal.add_component(ev); print(json.dumps(cal.to_ical().decode("utf-8")))',
    ].join('\n'),
  );
  return {
    invitation,
    pdf31,
    png,
    docx: new Uint8Array(docx),
    xlsx,
    csv1252: new Uint8Array(Buffer.from('Nom;Ville\r\nHélène;Orléans\r\n', 'latin1')),
  };
}
