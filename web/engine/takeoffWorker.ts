// The takeoff worker (a module worker, one per run): loads the engine's
// WebAssembly build and answers the run's request.
import { handleTakeoffMessage } from './takeoffJob';
import createEngine, { type VarnoltEngine } from './wasm/varnolt-engine.mjs';

// The worker's own scope; the page's type library describes a window.
const scope = self as unknown as {
  postMessage(message: unknown, transfer: Transferable[]): void;
  addEventListener(type: 'message', listener: (event: MessageEvent) => void): void;
};

let engine: Promise<VarnoltEngine> | undefined;
const loadEngine = () => (engine ??= createEngine());

scope.addEventListener('message', (event) => {
  void handleTakeoffMessage(event.data, loadEngine, (reply, transfer) => scope.postMessage(reply, transfer));
});
