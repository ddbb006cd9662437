// The signed-in account and its plan sets: the account is read once when the
// workspace is shown, and the list follows its id (read once the id is known,
// again when it changes, and whenever the workspace asks).
import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';

import { currentAccount, type SignedInAccount } from '../account/backend';
import { listPlanSets, type PlanSet } from '../runs/planSetStore';

export interface AccountPlanSets {
  account: SignedInAccount | null;
  // null until the account has been read; read by the intake when a file comes.
  accountId: RefObject<string | null>;
  sets: PlanSet[];
  reloadPlanSets(): Promise<void>;
}

export function useAccountPlanSets(): AccountPlanSets {
  const [account, setAccount] = useState<SignedInAccount | null>(null);
  const [sets, setSets] = useState<PlanSet[]>([]);
  const accountId = useRef<string | null>(null);

  const reloadPlanSets = useCallback(async () => {
    if (accountId.current) setSets(await listPlanSets(accountId.current));
  }, []);

  useEffect(() => {
    let live = true;
    void currentAccount().then(
      (a) => {
        if (!live) return;
        setAccount(a);
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, []);

  const accountKey = account ? account.account_id : null;
  useEffect(() => {
    accountId.current = accountKey;
    void reloadPlanSets().catch(() => undefined);
  }, [accountKey, reloadPlanSets]);

  return { account, accountId, sets, reloadPlanSets };
}
