// The reading pane's own texts in the page's language: those it writes into
// messages it sends (read receipts, invitation answers, rules it names) and
// its refusals.

type Translate = (key: string) => string;

/** The texts the pane puts in what it sends or saves. */
export const readingMailTexts = (t: Translate) => ({
  receiptSubjectPrefix: t('readingPane.readReceipt.subjectPrefix'),
  receiptBody: t('readingPane.readReceipt.body'),
  blockRuleName: t('readingPane.blockSender.ruleName'),
  blockRuleNameDomain: t('readingPane.blockSender.ruleNameDomain'),
  removalNotice: t('readingPane.attachments.remove.notice'),
  invitationSubject: t('readingPane.invitation.subject'),
  invitationReplyBody: t('readingPane.invitation.replyBody'),
  invitationResponses: {
    ACCEPTED: t('readingPane.invitation.response.ACCEPTED'),
    TENTATIVE: t('readingPane.invitation.response.TENTATIVE'),
    DECLINED: t('readingPane.invitation.response.DECLINED'),
  },
});

/** The pane's refusals. */
export const readingErrorTexts = (t: Translate) => ({
  junkMissing: t('readingPane.error.junkMissing'),
  linkRefused: t('readingPane.error.linkRefused'),
  removalImpossible: t('readingPane.error.removalImpossible'),
  senderWithoutAddress: t('readingPane.error.senderWithoutAddress'),
  pinnedFull: t('readingPane.error.pinnedFull'),
  noConversationId: t('readingPane.error.noConversationId'),
  dueInvalid: t('readingPane.error.dueInvalid'),
  trashMissing: t('readingPane.error.trashMissing'),
  destinationMissing: t('readingPane.error.destinationMissing'),
  saveUnavailable: t('readingPane.error.saveUnavailable'),
  snoozeNoMessageId: t('readingPane.error.snoozeNoMessageId'),
  snoozeAlready: t('readingPane.error.snoozeAlready'),
  vipFull: t('readingPane.error.vipFull'),
  screenerFull: t('readingPane.error.screenerFull'),
  noAddressDecision: t('readingPane.error.noAddressDecision'),
  noAddressCategory: t('readingPane.error.noAddressCategory'),
  noAddressVip: t('readingPane.error.noAddressVip'),
  encryptionRequired: t('compose.error.encryptionRequired'),
});
