// "Save the walk": both cuts recorded one after another from the dialog's
// scene, each offered as soon as it is made; its progress, or the error of a
// failed save for 6 s, as the saving text. Closing the dialog (`abort`) stops
// a running save, releases its encoder and offers nothing more.
import { useCallback, useRef, useState } from 'react';

import type { SiteModel } from '../engine/siteModel';
import { safeFolderName, saveBytes } from '../shared/bridge';
import { isAbort } from '../shared/canvasVideo';
import type { Vocabulary } from '../shared/vocabulary';
import type { SiteScene } from '../walk/siteScene';
import { recordWalkVideo, WALK_CUTS } from '../walk/walkVideo';

const SAVE_FAILED = 'The walk could not be saved.';
const ERROR_SHOWN_MS = 6000;

export interface WalkSave {
  saving: string | null;
  // Pauses the walk for the save (`setPlaying`) and brings its playing back after.
  save(scene: SiteScene, vocab: Vocabulary, wasPlaying: boolean, setPlaying: (on: boolean) => void): Promise<void>;
  abort(): void;
}

export function useWalkSave(model: SiteModel, name: string): WalkSave {
  const [saving, setSaving] = useState<string | null>(null);
  const running = useRef<AbortController | null>(null);

  const save = async (scene: SiteScene, vocab: Vocabulary, wasPlaying: boolean, setPlaying: (on: boolean) => void) => {
    setPlaying(false);
    const abort = new AbortController();
    running.current = abort;
    try {
      for (const cut of WALK_CUTS) {
        const bytes = await recordWalkVideo(
          model,
          scene,
          name,
          cut,
          (_d, _t, message) => setSaving(message),
          vocab,
          abort.signal,
        );
        if (abort.signal.aborted) return;
        await saveBytes(`${safeFolderName(name)} — walk ${cut.name}.mp4`, bytes, 'video/mp4');
      }
      setSaving(null);
    } catch (e) {
      if (abort.signal.aborted || isAbort(e)) return;
      setSaving((e instanceof Error && e.message) || SAVE_FAILED);
      setTimeout(() => {
        if (!abort.signal.aborted) setSaving(null);
      }, ERROR_SHOWN_MS);
    } finally {
      if (!abort.signal.aborted) setPlaying(wasPlaying);
      if (running.current === abort) running.current = null;
    }
  };
  const abort = useCallback(() => running.current?.abort(), []);
  return { saving, save, abort };
}
