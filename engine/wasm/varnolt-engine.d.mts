// Types of the engine module built from engine/wasm (copied beside it).
// Pointers are byte offsets into HEAPU8; read HEAPU8 anew after any call,
// since the memory may have grown.
export interface VarnoltEngine {
  HEAPU8: Uint8Array;
  _malloc(size: number): number;
  _free(ptr: number): void;
  UTF8ToString(ptr: number): string;

  // The page count, or -1 with the reason in _varnolt_last_error().
  _varnolt_page_count(data: number, size: number): number;
  _varnolt_last_error(): number;

  // Runs the takeoff job on the malloc'ed plan-set bytes data[0, size), which
  // the call takes over and frees; fileName and name are NUL-terminated UTF-8
  // that stay the caller's. Each message of the job reaches onTakeoffMessage
  // before the call returns: its JSON text and, for `done`, the overlay bytes
  // (a copy with a buffer of its own; empty for every other message).
  _varnolt_takeoff(data: number, size: number, fileName: number, name: number): void;
  onTakeoffMessage?: (json: string, overlay: Uint8Array) => void;

  // Hands over one of the page's own files (path NUL-terminated UTF-8): its
  // bytes data[0, size), copied, or, when error (NUL-terminated) is not
  // empty, why it could not be fetched. The takeoff reads the fonts and the
  // brand mark from these; everything stays the caller's.
  _varnolt_put_asset(path: number, data: number, size: number, error: number): void;

  // "Discrepancies.md" for a stored TakeoffResult's JSON (NUL-terminated
  // UTF-8); "" when it is not a result. Valid until the next call.
  _varnolt_discrepancies(resultJson: number): number;

  // "Summary.pdf" for a TakeoffResult's JSON (NUL-terminated UTF-8) and the
  // elapsed milliseconds, with the fonts handed over by _varnolt_put_asset:
  // its size, the bytes at _varnolt_summary_bytes(); or -1 with the reason
  // in _varnolt_summary_error(). Valid until the next call.
  _varnolt_summary(resultJson: number, elapsedMs: number): number;
  _varnolt_summary_bytes(): number;
  _varnolt_summary_error(): number;

  // Every page's text runs as JSON ({"pages": [[{text, matrix, width,
  // height}, ...], ...], "notes": [...]} or {"error": message}); a page past
  // a bound of reading is empty and named in notes ("Page 2 was not read:
  // …."). A NUL-terminated string that stays valid until the next call.
  _varnolt_text_runs(data: number, size: number): number;

  // The shared vocabulary as JSON (categories, product texts, deliverables);
  // a NUL-terminated string the module keeps.
  _varnolt_vocabulary(): number;
  // The text formatters. Each answers a NUL-terminated string valid until the
  // next formatter call; text arguments are NUL-terminated UTF-8 in the heap.
  _varnolt_format_location(sheet: number, inX: number, inY: number): number;
  _varnolt_title_case(text: number): number;
  _varnolt_format_en_us(value: number, maxDecimals: number): number;
  _varnolt_format_fixed1(value: number): number;
  _varnolt_format_shortest(value: number): number;
}

export interface EngineOptions {
  wasmBinary?: ArrayBuffer | Uint8Array;
  locateFile?: (path: string, scriptDirectory: string) => string;
  // Instantiates the module itself (from a compiled WebAssembly.Module, say)
  // with the given imports and hands the instance to receive; returns {} when
  // it does so later.
  instantiateWasm?: (
    imports: WebAssembly.Imports,
    receive: (instance: WebAssembly.Instance, module: WebAssembly.Module) => void,
  ) => WebAssembly.Exports | Record<string, never>;
}

export default function createEngine(options?: EngineOptions): Promise<VarnoltEngine>;
