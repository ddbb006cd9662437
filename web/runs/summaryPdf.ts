// "Summary.pdf", written by the engine module on the main thread from the
// run's result, the document fonts and the run's elapsed time.
import type { TakeoffResult } from '../engine/records';
import { fontsIntoEngine } from '../engine/takeoffJob';
import type { DeliverableFonts } from '../markup/deliverableFonts';
import { loadMainEngine, withHeapStrings } from '../shared/engineModule';

// The PDF's bytes. Rejects with the engine's user-facing message when a font
// or the mark cannot be embedded or the page cannot be written.
export async function buildSummaryPdf(result: TakeoffResult, fonts: DeliverableFonts, elapsedMs: number): Promise<Uint8Array> {
  const engine = await loadMainEngine();
  fontsIntoEngine(engine, { fonts });
  const size = withHeapStrings(engine, [JSON.stringify(result)], (json) => engine._varnolt_summary(json, Math.round(elapsedMs)));
  if (size < 0) throw new Error(engine.UTF8ToString(engine._varnolt_summary_error()));
  const at = engine._varnolt_summary_bytes();
  return engine.HEAPU8.slice(at, at + size);
}
