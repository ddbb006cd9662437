// The help tab: the help article with this product's values, then what is
// read, where the files go and what to do before bidding. On the desktop the
// guide is saved through the shell's save dialog; in a browser its link
// opens it in a new tab.
import { PRODUCT_NAME, PRODUCT_TAGLINE } from '../shared/product.generated';
import { isDesktop, saveBytes } from '../shared/bridge';
import {
  FILES_GO_BROWSER,
  FILES_GO_DESKTOP,
  HELP_SHORTCUTS,
  HELP_STEPS,
  QUICK_START_HREF,
  QUICK_START_SAVE_NAME,
  WHAT_IT_READS,
} from './helpContent';
import { HelpPage } from './HelpPage';
import { useVocabulary } from './useVocabulary';

/** Fetches the guide from the page's own files and saves it; a failure shows nothing. */
export async function saveQuickStart(fetcher: typeof fetch = fetch, save: typeof saveBytes = saveBytes): Promise<void> {
  try {
    const answer = await fetcher(QUICK_START_HREF);
    if (!answer.ok) return;
    await save(QUICK_START_SAVE_NAME, new Uint8Array(await answer.arrayBuffer()), 'application/pdf');
  } catch {
    // nothing to show: the guide stays one click away
  }
}

export function HelpTab({ onReplay, desktop = isDesktop }: { onReplay: () => void; desktop?: boolean }) {
  const vocabulary = useVocabulary();
  return (
    <>
      <HelpPage
        product={PRODUCT_NAME}
        descriptor={PRODUCT_TAGLINE}
        version={vocabulary?.ENGINE_VERSION ?? ''}
        steps={HELP_STEPS}
        shortcuts={HELP_SHORTCUTS}
        quickStartHref={QUICK_START_HREF}
        onQuickStart={desktop ? () => void saveQuickStart() : undefined}
        onReplayTour={onReplay}
      />
      <article className="doc" style={{ marginTop: 0 }}>
        <h2>What it reads</h2>
        <p>{WHAT_IT_READS}</p>
        <h2>Where the files go</h2>
        <p>{desktop ? FILES_GO_DESKTOP : FILES_GO_BROWSER}</p>
        {vocabulary && (
          <>
            <h2>Before you bid</h2>
            <p>{vocabulary.DRAFT_NOTE}</p>
          </>
        )}
      </article>
    </>
  );
}
