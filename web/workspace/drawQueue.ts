// One canvas, one drawing at a time. The PDF renderer refuses a second
// drawing on a canvas while the first has not ended, and a cancelled drawing
// ends only some time after it is cancelled. So a request cancels the drawing
// in flight, waits until it has ended, and only then starts; requests made
// meanwhile replace each other, so only the latest is drawn.

export interface DrawControl {
  /** True once a later request (or `stop`) has superseded this drawing. */
  readonly cancelled: boolean;
  /** What cancels the renderer's own task; called at once when already cancelled. */
  onCancel(cancel: () => void): void;
}

export type DrawJob = (control: DrawControl) => Promise<void>;

export interface DrawQueue {
  request(job: DrawJob): void;
  /** Cancels the drawing in flight and drops the one waiting. */
  stop(): void;
  /** Settles once nothing is drawing or waiting (for tests and teardown). */
  idle(): Promise<void>;
}

class Control implements DrawControl {
  cancelled = false;
  private cancelTask: (() => void) | null = null;
  onCancel(cancel: () => void) {
    this.cancelTask = cancel;
    if (this.cancelled) cancel();
  }
  cancel() {
    if (this.cancelled) return;
    this.cancelled = true;
    this.cancelTask?.();
  }
}

export function createDrawQueue(): DrawQueue {
  let current: Control | null = null;
  let waiting: DrawJob | null = null;
  let pumping: Promise<void> | null = null;

  const pump = async () => {
    while (waiting) {
      const job = waiting;
      waiting = null;
      const control = new Control();
      current = control;
      try {
        await job(control);
      } catch {
        // A failed or cancelled drawing leaves the canvas as it is; nothing to report.
      }
      current = null;
    }
    pumping = null;
  };

  return {
    request(job) {
      waiting = job;
      current?.cancel();
      pumping ??= pump();
    },
    stop() {
      waiting = null;
      current?.cancel();
    },
    idle: () => pumping ?? Promise.resolve(),
  };
}
