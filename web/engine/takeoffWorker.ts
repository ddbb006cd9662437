// The takeoff worker (a module worker, one per run): instantiates the engine
// from the compiled module the page hands over with the request (or loads its
// own when there is none) and answers the run's request.
import { instantiateEngine } from '../shared/engineModule';
import { handleTakeoffMessage, type LoadEngine } from './takeoffJob';
import type { VarnoltEngine } from './wasm/varnolt-engine.mjs';

// The worker's own scope; the page's type library describes a window.
const scope = self as unknown as {
  postMessage(message: unknown, transfer: Transferable[]): void;
  addEventListener(type: 'message', listener: (event: MessageEvent) => void): void;
};

let engine: Promise<VarnoltEngine> | undefined;
const loadEngine: LoadEngine = (module) => (engine ??= instantiateEngine(module));

scope.addEventListener('message', (event) => {
  void handleTakeoffMessage(event.data, loadEngine, (reply, transfer) => scope.postMessage(reply, transfer));
});
