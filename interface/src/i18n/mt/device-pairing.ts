export const devicePairing = {
  'app.devicePairing.popupTitle': 'Tagħmir ġdid qed jitlob li jingħaqad mal-kont tiegħek',
  'app.devicePairing.askedAt': 'mitlub fil-{time}',
  'app.devicePairing.compare': 'Iċċekkja li t-tagħmir l-ieħor juri eżattament dan il-kodiċi:',
  'app.devicePairing.waitCode': 'Qed nistennew il-kodiċi tat-tagħmir l-ieħor…',
  'app.devicePairing.question': 'Int, fuq dan it-tagħmir?',
  'app.devicePairing.itsMe': 'Jien — qabbel il-kodiċi',
  'app.devicePairing.notMe': 'Mhux jien — irrifjuta',
  'app.devicePairing.later': 'Aktar tard',
  'app.devicePairing.approve': 'Kodiċijiet identiċi — awtorizza',
  'app.devicePairing.refuse': 'Irrifjuta',
  'app.devicePairing.pending': 'VOLDRANE ġdid qed jitlob aċċess għall-kaxxi postali tiegħek',
  'app.devicePairing.open': 'Iftaħ it-talba',
};
