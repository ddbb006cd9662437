// "Schedule.xlsx": the quantity schedule the estimator prices from — every
// item, the totals by category, every conflict value with its places, the
// engineer's site data and the sheet index — written on the main thread with
// exceljs.
import ExcelJS from 'exceljs';

import type { CategoryTotal, Conflict, Location, SiteDataRow, TakeoffItem, TakeoffResult } from '../engine/records';
import { loadVocabulary, type Vocabulary } from '../shared/vocabulary';

const colors = {
  draftNote: 'FF69726E',
  headerText: 'FF141414',
  headerFill: 'FFF7F4EC',
  headerRule: 'FFB08D3F',
  rowRule: 'FFE6E1D6',
  verifyFill: 'FFFBEFD5',
  verifyText: 'FF8A5A00',
  conflictId: 'FFB3261E',
} as const;

const exceljsDefaultWidth = 9;

// Excel refuses a header or footer section longer than this.
const headerFooterMax = 255;

const wholeFormat = '#,##0';
const decimalFormat = '#,##0.00';
// Up to two decimals; a whole value gets wholeFormat, since this one would
// show 43,560 as "43,560.".
const upToTwoFormat = '#,##0.##';

// Characters XML 1.0 cannot carry: C0 controls other than tab, line feed and
// carriage return, U+FFFE, U+FFFF, and surrogates that are not part of a pair.
// Bad font maps put them into drawing text; left in, Excel repairs the file.
const xmlForbidden =
  // eslint-disable-next-line no-control-regex -- the control characters are what it finds
  /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]|[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

export function xmlSafe(text: string): string {
  return text.replace(xmlForbidden, '');
}

// Text for a header or footer section: "&" starts a field code there, so a
// literal one is doubled; the section (its code prefix included) is cut to
// what Excel accepts, never inside a doubled "&" or a surrogate pair.
export function headerFooterText(text: string, room: number): string {
  let out = '';
  for (const ch of xmlSafe(text)) {
    const piece = ch === '&' ? '&&' : ch;
    if (out.length + piece.length > room) break;
    out += piece;
  }
  return out;
}

interface Column {
  header: string;
  width: number;
}

const thinRule: Partial<ExcelJS.Borders> = { bottom: { style: 'thin', color: { argb: colors.rowRule } } };

function solid(argb: string): ExcelJS.Fill {
  return { type: 'pattern', pattern: 'solid', fgColor: { argb } };
}

// The frame every worksheet shares: title and draft note rows, the header
// row, frozen panes below it, the printed header and footer and page set-up.
function addFramedSheet(
  wb: ExcelJS.Workbook,
  v: Vocabulary,
  title: string,
  planSetName: string,
  columns: Column[],
): ExcelJS.Worksheet {
  const draftShort = v.DRAFT_NOTE.split(';')[0];
  const headerName = headerFooterText(planSetName, headerFooterMax - `&L&R${draftShort}`.length);
  const ws = wb.addWorksheet(title, {
    views: [{ state: 'frozen', xSplit: 0, ySplit: 4, topLeftCell: 'A5' }],
    pageSetup: { orientation: 'landscape', fitToPage: true, fitToWidth: 1, fitToHeight: 0 },
    headerFooter: {
      oddHeader: `&L${headerName}&R${draftShort}`,
      oddFooter: `&L${headerFooterText(`${v.PRODUCT_NAME} · ${title}`, 100)}&C${v.POWERED_BY}&RPage &P of &N`,
    },
  });
  ws.columns = columns.map((c) => ({ width: c.width }));
  // exceljs leaves out a column of its own default width (9), which the
  // spreadsheet would then show at its default of 8.43; an (empty) style of
  // its own keeps the column and its width in the file.
  columns.forEach((c, i) => {
    if (c.width === exceljsDefaultWidth) ws.getColumn(i + 1).alignment = {};
  });
  const n = columns.length;

  ws.mergeCells(1, 1, 1, n);
  const heading = ws.getCell(1, 1);
  heading.value = xmlSafe(`${v.PRODUCT_NAME} — ${title} — ${planSetName}`);
  heading.font = { name: 'Georgia', size: 14, bold: false };

  ws.mergeCells(2, 1, 2, n);
  const note = ws.getCell(2, 1);
  note.value = v.DRAFT_NOTE;
  note.font = { name: 'Calibri', size: 9, italic: true, color: { argb: colors.draftNote } };

  const header = ws.getRow(4);
  header.height = 22;
  columns.forEach((c, i) => {
    const cell = header.getCell(i + 1);
    cell.value = c.header;
    cell.font = { bold: true, color: { argb: colors.headerText } };
    cell.fill = solid(colors.headerFill);
    cell.border = { bottom: { style: 'medium', color: { argb: colors.headerRule } } };
    cell.alignment = { vertical: 'middle', wrapText: true };
  });
  return ws;
}

type Value = string | number | null;

// Writes a data row: texts made XML-safe, numbers kept as numbers. A bordered
// row gets the thin rule on every column of the sheet, empty cells included.
function writeRow(
  ws: ExcelJS.Worksheet,
  rowNumber: number,
  values: Value[],
  opts: { bordered: boolean; top?: boolean; columns: number },
): ExcelJS.Row {
  const row = ws.getRow(rowNumber);
  for (let c = 1; c <= opts.columns; c++) {
    const value = values[c - 1] ?? null;
    const cell = row.getCell(c);
    if (value !== null && value !== '') cell.value = typeof value === 'string' ? xmlSafe(value) : value;
    if (opts.bordered) cell.border = thinRule;
    if (opts.top) cell.alignment = { vertical: 'top', wrapText: true };
  }
  return row;
}

const numberFormat = (q: number) => (Number.isInteger(q) ? wholeFormat : decimalFormat);
const firstLocation = (v: Vocabulary, locs: Location[]) => (locs.length ? v.formatLocation(locs[0]) : '');
const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

const scheduleColumns: Column[] = [
  { header: '#', width: 5 },
  { header: 'Mark', width: 10 },
  { header: 'Type', width: 20 },
  { header: 'Description', width: 32 },
  { header: 'Dimensions', width: 18 },
  { header: 'Glass / material spec', width: 30 },
  { header: 'Quantity', width: 10 },
  { header: 'Unit', width: 6 },
  { header: 'Status', width: 9 },
  { header: 'Reason', width: 46 },
  { header: 'Sheet reference', width: 18 },
  { header: 'First location on the sheet', width: 34 },
];

function itemValues(v: Vocabulary, item: TakeoffItem): Value[] {
  const reason = [item.reason, item.note].filter((s): s is string => !!s).join(' · ');
  return [
    item.n,
    item.mark,
    v.categoryOf(item.category).label,
    item.description,
    item.dimensions,
    item.spec,
    item.quantity,
    item.unit,
    item.status,
    reason,
    item.sheets.join(', '),
    firstLocation(v, item.locs),
  ];
}

function totalValues(total: CategoryTotal): Value[] {
  const values: Value[] = [null, null, total.label, total.empty ? 'None in this set' : null];
  if (!total.empty) {
    const one = total.parts.length === 1 ? total.parts[0] : undefined;
    values[6] = one ? one.total : total.display;
    values[7] = one ? `${one.unit}${one.work === 'removal' ? ' removed' : ''}` : total.unitHint;
  }
  const notes: string[] = [];
  if (total.verify > 0) notes.push(`${plural(total.verify, 'row')} to verify`);
  if (total.unknown > 0) notes.push(`${total.unknown} to measure`);
  values[9] = notes.join(' · ');
  return values;
}

function writeSchedule(ws: ExcelJS.Worksheet, v: Vocabulary, items: TakeoffItem[], totals: CategoryTotal[]) {
  const columns = scheduleColumns.length;
  let r = 5;
  for (const item of items) {
    const row = writeRow(ws, r++, itemValues(v, item), { bordered: true, top: true, columns });
    row.getCell(7).numFmt = numberFormat(item.quantity);
    if (item.status === 'VERIFY') {
      for (let c = 1; c <= columns; c++) row.getCell(c).fill = solid(colors.verifyFill);
      row.getCell(9).font = { bold: true, color: { argb: colors.verifyText } };
    }
  }
  r++; // one empty row
  ws.getCell(r, 3).value = 'Totals by category';
  ws.getCell(r, 3).font = { bold: true };
  for (const total of totals) writeRow(ws, ++r, totalValues(total), { bordered: false, columns });
  ws.autoFilter = { from: { row: 4, column: 1 }, to: { row: 4, column: columns } };
}

const conflictColumns: Column[] = [
  { header: 'ID', width: 7 },
  { header: 'What conflicts', width: 60 },
  { header: 'Value', width: 26 },
  { header: 'Where (sheet @ inches from top-left)', width: 60 },
  { header: 'Difference', width: 16 },
  { header: 'Why it costs money', width: 70 },
];

function writeConflicts(ws: ExcelJS.Worksheet, v: Vocabulary, conflicts: Conflict[]) {
  const columns = conflictColumns.length;
  if (!conflicts.length) ws.getCell(5, 2).value = 'No conflicts found between sheets.';
  let r = 5;
  for (const conflict of conflicts) {
    conflict.values.forEach((value, k) => {
      const first = k === 0;
      const where = value.locs.map((loc) => v.formatLocation(loc)).join('\n');
      const row = writeRow(
        ws,
        r++,
        [
          first ? conflict.id : null,
          first ? conflict.headline : null,
          value.display,
          where,
          first ? conflict.delta : null,
          first ? conflict.why : null,
        ],
        { bordered: true, top: true, columns },
      );
      if (first) row.getCell(1).font = { bold: true, color: { argb: colors.conflictId } };
    });
  }
}

const siteColumns: Column[] = [
  { header: 'Item', width: 36 },
  { header: 'Value', width: 14 },
  { header: 'Unit', width: 10 },
  { header: 'Where', width: 44 },
];

function writeSiteData(ws: ExcelJS.Worksheet, v: Vocabulary, areas: SiteDataRow[]) {
  if (!areas.length) ws.getCell(5, 1).value = 'No tabulated site data in this set.';
  areas.forEach((area, i) => {
    const where = area.loc ? v.formatLocation(area.loc) : '';
    const row = writeRow(ws, 5 + i, [area.label, area.value, area.unit, where], { bordered: true, columns: 4 });
    row.getCell(2).numFmt = Number.isInteger(area.value) ? wholeFormat : upToTwoFormat;
  });
}

const sheetColumns: Column[] = [
  { header: 'Page', width: 7 },
  { header: 'Sheet', width: 10 },
  { header: 'Title', width: 44 },
  { header: 'Scale', width: 16 },
  { header: 'Kind', width: 10 },
  { header: 'Size (in)', width: 12 },
];

function writeSheetIndex(ws: ExcelJS.Worksheet, v: Vocabulary, result: TakeoffResult) {
  result.sheets.forEach((sheet, i) => {
    const kind = sheet.kind === 'raster' ? 'scanned' : sheet.kind;
    const size = `${v.shortest(sheet.widthIn)} x ${v.shortest(sheet.heightIn)}`;
    writeRow(ws, 5 + i, [sheet.page + 1, sheet.label, sheet.title, sheet.scale ?? '', kind, size], {
      bordered: true,
      columns: 6,
    });
  });
}

// The workbook's bytes. Rejects with the spreadsheet writer's error.
export async function buildScheduleXlsx(result: TakeoffResult): Promise<Uint8Array> {
  const v = await loadVocabulary();
  const name = result.planSet.name;
  const wb = new ExcelJS.Workbook();
  wb.creator = `${v.PRODUCT_NAME} · ${v.POWERED_BY}`;
  wb.created = new Date(result.finishedAt);
  wb.title = xmlSafe(`Schedule — ${name}`);

  writeSchedule(addFramedSheet(wb, v, 'Schedule', name, scheduleColumns), v, result.items, result.totals);
  writeConflicts(addFramedSheet(wb, v, 'Conflicts', name, conflictColumns), v, result.conflicts);
  writeSiteData(addFramedSheet(wb, v, 'Site data', name, siteColumns), v, result.areas);
  writeSheetIndex(addFramedSheet(wb, v, 'Sheet index', name, sheetColumns), v, result);

  return new Uint8Array(await wb.xlsx.writeBuffer());
}
