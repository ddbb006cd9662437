// A stand-in takeoff worker for unit tests: it keeps what it is posted, and
// `script` (when given) plays the worker's side once a request arrives.
import type { TakeoffRequest } from '../../engine/protocol';

export type WorkerScript = (w: FakeWorker) => void;

export class FakeWorker {
  onmessage: ((e: MessageEvent) => void) | null = null;
  onmessageerror: ((e: MessageEvent) => void) | null = null;
  onerror: ((e: ErrorEvent) => void) | null = null;
  requests: TakeoffRequest[] = [];
  terminated = false;
  constructor(private script?: WorkerScript) {}
  postMessage(request: TakeoffRequest) {
    this.requests.push(request);
    const script = this.script;
    if (script) queueMicrotask(() => script(this));
  }
  send(data: unknown) {
    if (!this.terminated) this.onmessage?.({ data } as MessageEvent);
  }
  fail(message: string) {
    if (!this.terminated) this.onerror?.({ message, preventDefault() {} } as ErrorEvent);
  }
  terminate() {
    this.terminated = true;
  }
}
