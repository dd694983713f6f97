#!/usr/bin/env python3
"""Checks every factory preset against the measurable traits of its category's intent line.

    hollowmarch-preset-report demo-input.wav --noise --tsv > demo.tsv
    hollowmarch-preset-report --make-input centred.wav --seconds 4 --centred
    hollowmarch-preset-report centred.wav --tsv > centred.tsv
    tools/preset-report/check-intent.py resources/presets/factory_presets.txt demo.tsv centred.tsv

The table gives the knob positions, demo.tsv the echo, tail and motion of each preset and
centred.tsv its width on a phrase with every part in the middle (so any width is the preset's
own). Prints how many presets of each category pass every check and lists the ones that miss a
trait; exits 1 when any does. Categories whose line makes no measurable promise are left out.
"""
import sys
from collections import defaultdict

ids="OutputGain Mix DriverFeedback DriverDelay CEnabled_a CPredelay_a CDepth_a CFeedback_a CPeriod_a CEnabled_b CPredelay_b CDepth_b CFeedback_b CPeriod_b PRange PFreq PPeriod PLayers OscEnabled Stereo TFeedback TFeedbackTexture".split()
table={}
for l in open(sys.argv[1]):
    if l.startswith('#') or l.count('|')<3: continue
    parts=[p.strip() for p in l.split('|')]
    table[parts[0]]=dict(zip(ids,map(float,' '.join(parts[2:]).split())))
def tsv(f):
    rows={}; hdr=None
    for l in open(f):
        c=l.rstrip('\n').split('\t')
        if c[0]=='title': hdr=c; continue
        if hdr and len(c)==len(hdr): rows[c[0]]={k:(v if i<2 else float(v)) for i,(k,v) in enumerate(zip(hdr,c))}
    return rows
demo=tsv(sys.argv[2]); cen=tsv(sys.argv[3])
def lanes(t): return [x for x in 'ab' if t['CEnabled_'+x]]
def checks(cat,t,d,c):
    L=lanes(t); out=[]
    def need(ok,what): 
        if not ok: out.append(what)
    if cat=='Guitar//Clean//Modulation':
        need(L,'lane'); need(t['DriverDelay']<=0.40,'dly'); need(t['DriverFeedback']<=0.35,'fbk'); need(0.35<=t['Mix']<=0.50,'mix'); need(d['motion']>0.3,'motion')
    elif cat=='Guitar//Clean//Time-based':
        need(d['echoMs']>=10 and d['echoDb']>=-15,'echo'); need(all(t['CDepth_'+x]<=0.20 for x in L),'depth')
    elif cat in('Guitar//Lead//Modulation','Synth//Lead//Modulation'):
        need(t['OscEnabled'],'osc'); need(d['motion']>=0.5,'motion')
    elif cat=='Guitar//Lead//Time-based':
        need(t['DriverDelay']>=0.70,'dly'); need(t['DriverFeedback']>=0.40,'fbk'); need(all(t['CPredelay_'+x]>=0.30 for x in L),'pre'); need(d['tail']>=0.3,'tail')
    elif cat=='Guitar//Chords':
        need(len(L)==2,'lanes'); need(t['Stereo'],'stereo'); need(t['Mix']>=0.45,'mix'); need(c['corr']<=0.90,'corr')
    elif cat=='Guitar//Heavy':
        need(t['TFeedback']>=0.70 and t['TFeedbackTexture']>=0.50,'texture')
    elif cat=='Drums//Full Kit//Modulation':
        need(t['DriverDelay']<=0.25,'dly'); need(t['Stereo'] and t['OscEnabled'],'stereo/osc'); need(d['tail']<=0.3,'tail')
    elif cat=='Drums//Full Kit//Time-based':
        need(t['Mix']<=0.42,'mix'); need(d['echoMs']>=20 and d['echoDb']>=-15,'echo')
    elif cat=='Drums//Hi-Hats':
        need(t['PFreq']>=0.75,'centre'); need(t['PLayers']>=6,'layers'); need(t['TFeedback']>=0.60,'tfb'); need(t['OscEnabled'],'osc')
    elif cat=='Reverb//Horror':
        need(all(t['CPredelay_'+x]>=0.40 for x in L),'pre'); need(all(t['CFeedback_'+x]>=0.70 for x in L),'cfb'); need(t['OscEnabled'] and all(t['CPeriod_'+x]>=0.60 for x in L),'slow')
        need(t['PFreq']<=0.35,'centre'); need(t['TFeedbackTexture']>=0.10,'tex'); need(d['tail']>=2,'tail')
    elif cat=='Reverb':
        need(len(L)==2,'lanes'); need(all(t['CPredelay_'+x]>=0.40 for x in L),'pre'); need(all(t['CFeedback_'+x]>=0.65 for x in L),'cfb'); need(t['DriverDelay']>=0.65,'dly')
        need(t['Stereo'] and c['corr']<=0.92,'width'); need(t['TFeedbackTexture']<=0.10,'tex'); need(d['tail']>=1,'tail')
    elif cat=='Delay//Clean':
        need(t['TFeedbackTexture']==0,'tex'); need(d['echoDb']>=-12,'echo')
    elif cat=='Delay//Modulation':
        need(t['DriverDelay']>=0.75 and t['DriverFeedback']>=0.50,'driver'); need(L and t['Stereo'] and t['OscEnabled'],'lane/stereo/osc'); need(d['echoDb']>=-15,'echo')
    elif cat=='Synth//Lead//Time-based':
        need(d['echoMs']>=15 and d['echoDb']>=-15,'echo')
    elif cat=='Synth//Pad and Ambient':
        need(t['Mix']>=0.45,'mix'); need(t['Stereo'] and c['corr']<=0.92,'width'); need(t['PPeriod']>=0.80,'pper')
        need(all(t['CPredelay_'+x]>=0.38 and t['CFeedback_'+x]>=0.55 for x in L),'pre/cfb'); need(d['tail']>=1,'tail')
    elif cat=='Vocals//Enhancing':
        need(t['Mix']<=0.35,'mix')
    elif cat=='Bass':
        need(t['Mix']<=0.40,'mix'); need(not t['Stereo'],'stereo')
    elif cat=='Misc//WEIRD':
        need(t['TFeedback']>=0.85,'tfb')
    else: return None
    return out
per=defaultdict(lambda:[0,0]); miss=[]
for title,d in demo.items():
    r=checks(d['category'],table[title],d,cen[title])
    if r is None: continue
    per[d['category']][1]+=1
    if r: miss.append((title,d['category'],r))
    else: per[d['category']][0]+=1
for k,(a,b) in per.items(): print(f'{k:30s} {a}/{b}')
print('missing:', len(miss))
for title, category, traits in miss:
    print(f'  {title} ({category}): {", ".join(traits)}')
sys.exit(1 if miss else 0)
