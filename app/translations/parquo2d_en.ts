<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="hr_HR">
<context>
    <name>ParquoAppClass</name>
    <message>
        <source>Postavke</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Algoritam:</source>
        <translation>Algorithm:</translation>
    </message>
    <message>
        <source>Veličina populacije:</source>
        <translation>Population size:</translation>
    </message>
    <message>
        <source>Broj iteracija:</source>
        <translation>Number of runs:</translation>
    </message>
    <message>
        <source>Vremensko ograničenje (s):</source>
        <translation>Time limit (s):</translation>
    </message>
    <message>
        <source>Sjeme:</source>
        <translation>Seed:</translation>
    </message>
    <message>
        <source>Zaustavi na donjoj granici</source>
        <translation>Stop at the lower bound</translation>
    </message>
    <message>
        <source>Operatori križanja</source>
        <translation>Crossover operators</translation>
    </message>
    <message>
        <source>Operatori mutacije</source>
        <translation>Mutation operators</translation>
    </message>
    <message>
        <source>Izlazna datoteka</source>
        <translation>Result file</translation>
    </message>
    <message>
        <source>Učitaj</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Izvrši algoritam</source>
        <translation>Run algorithm</translation>
    </message>
    <message>
        <source>Zaustavi</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Visina:</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>Donja granica:</source>
        <translation>Lower bound:</translation>
    </message>
    <message>
        <source>Razlika:</source>
        <translation>Gap:</translation>
    </message>
    <message>
        <source>Otpad:</source>
        <translation>Waste:</translation>
    </message>
    <message>
        <source>Dijelova:</source>
        <translation>Pieces:</translation>
    </message>
    <message>
        <source>Širina trake:</source>
        <translation>Strip width:</translation>
    </message>
    <message>
        <source>Iteracije</source>
        <translation>Runs</translation>
    </message>
    <message>
        <source>Konvergencija</source>
        <translation>Convergence</translation>
    </message>
    <message>
        <source>&amp;Datoteka</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Prikaz</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Jezik</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>&amp;Pomoć</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Otvori ulaznu datoteku…</source>
        <translation>Open input</translation>
    </message>
    <message>
        <source>Novi problem…</source>
        <translation>New problem…</translation>
    </message>
    <message>
        <source>Dijelovi problema…</source>
        <translation>Pieces of the problem…</translation>
    </message>
    <message>
        <source>Izvezi raspored (SVG, PNG, PDF)…</source>
        <translation>Export layout (SVG, PNG, PDF)…</translation>
    </message>
    <message>
        <source>Izvezi položaje dijelova (CSV)…</source>
        <translation>Export piece positions (CSV)…</translation>
    </message>
    <message>
        <source>&amp;Izlaz</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Uvećaj</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Umanji</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Prilagodi prozoru</source>
        <translation>Fit to window</translation>
    </message>
    <message>
        <source>O programu</source>
        <translation>About</translation>
    </message>
    <message>
        <source>O Qt-u</source>
        <translation>About Qt</translation>
    </message>
</context>
<context>
    <name>parquo::AlgorithmChoice</name>
    <message>
        <source>Turnir stalnog stanja: najlošiji od nasumično izvučenih zamjenjuje se križanim i mutiranim djetetom.</source>
        <translation>Steady-state tournament: the worst of a random draw is replaced by a crossed and mutated child.</translation>
    </message>
    <message>
        <source>Rulet: nova se generacija bira razmjerno fitnessu, zatim se križa i mutira.</source>
        <translation>Roulette wheel: the next generation is drawn in proportion to fitness, then crossed and mutated.</translation>
    </message>
    <message>
        <source>Eliminacija: najlošiji se zamjenjuju djecom boljih.</source>
        <translation>Elimination: the worst are replaced by children of the better ones.</translation>
    </message>
    <message>
        <source>Slučajno pretraživanje: svaka generacija ocjenjuje nove nasumične redoslijede.</source>
        <translation>Random search: every generation evaluates new random orders.</translation>
    </message>
    <message>
        <source>Genetičko kaljenje: mutanti se prihvaćaju do praga koji se postupno hladi.</source>
        <translation>Genetic annealing: mutants are accepted up to a threshold that cools down.</translation>
    </message>
    <message>
        <source>Evolucijska strategija: roditelji rađaju potomke, najbolji preživljavaju.</source>
        <translation>Evolution strategy: parents make offspring, the best survive.</translation>
    </message>
    <message>
        <source>Lokalno pretraživanje: premještanja i zamjene dijelova od najboljeg sortiranog redoslijeda.</source>
        <translation>Local search: insertions and swaps of pieces from the best sorted order.</translation>
    </message>
    <message>
        <source>Memetički turnir: turnir stalnog stanja u kojem svako dijete još kratko lokalno pretražuje.</source>
        <translation>Memetic tournament: a steady-state tournament in which every child makes a short local search.</translation>
    </message>
    <message>
        <source>Pretraživanje snopom: gradi redoslijede dio po dio, pa ih poboljšava lokalnim pretraživanjem.</source>
        <translation>Beam search: builds orders piece by piece, then improves them by local search.</translation>
    </message>
</context>
<context>
    <name>parquo::BlfWorker</name>
    <message>
        <source>Izlaznu datoteku nije moguće otvoriti.</source>
        <translation>Cannot open output file.</translation>
    </message>
    <message>
        <source>U izlaznu datoteku nije moguće pisati.</source>
        <translation>Cannot write output file.</translation>
    </message>
    <message>
        <source>Izlazna datoteka je u uporabi, algoritam se ne izvršava: </source>
        <translation>The result file is in use, the algorithm does not run: </translation>
    </message>
    <message>
        <source>Izvršavanje je zaustavljeno: </source>
        <translation>The run was stopped: </translation>
    </message>
    <message>
        <source>Izvršavanje je zaustavljeno: datoteka s parametrima sada navodi problem %1, a izvršavanje je počelo s %2.</source>
        <translation>The run was stopped: the parameter file now names the problem %1, but the run started with %2.</translation>
    </message>
    <message>
        <source>Izlazna datoteka bila je obrisana tijekom izvršavanja; njeni su retci ponovno zapisani u %1.</source>
        <translation>The result file was removed during the run; its lines were written again to %1.</translation>
    </message>
</context>
<context>
    <name>parquo::ConvergencePlot</name>
    <message>
        <source>Generacija</source>
        <translation>Generation</translation>
    </message>
    <message>
        <source>Fitness (%)</source>
        <translation>Fitness (%)</translation>
    </message>
    <message>
        <source>Donja granica</source>
        <translation>Lower bound</translation>
    </message>
    <message>
        <source>Najbolji fitness, iteracija %1</source>
        <translation>Best fitness, run %1</translation>
    </message>
    <message>
        <source>Prosječni fitness, iteracija %1</source>
        <translation>Mean fitness, run %1</translation>
    </message>
    <message>
        <source>Najbolji fitness</source>
        <translation>Best fitness</translation>
    </message>
    <message>
        <source>Prosječni fitness</source>
        <translation>Mean fitness</translation>
    </message>
</context>
<context>
    <name>parquo::LayoutExport</name>
    <message>
        <source>Datoteku %1 nije moguće zapisati: %2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
    <message>
        <source>Raspored dijelova na traci, nacrtan programom Parquo2D</source>
        <translation>A layout of pieces on a strip, drawn by Parquo2D</translation>
    </message>
    <message>
        <source>Sliku %1 nije moguće sastaviti.</source>
        <translation>Cannot make the picture %1.</translation>
    </message>
</context>
<context>
    <name>parquo::ParquoApp</name>
    <message>
        <source>Algoritam je inicijaliziran.</source>
        <translation>The algorithm is initialised.</translation>
    </message>
    <message>
        <source>Pogreška u datoteci s parametrima</source>
        <translation>XML Parsing error</translation>
    </message>
    <message>
        <source>Algoritam je zaustavljen.</source>
        <translation>The algorithm was stopped.</translation>
    </message>
    <message>
        <source>Algoritam se izvršio.</source>
        <translation>The algorithm has finished.</translation>
    </message>
    <message>
        <source>Širina trake</source>
        <translation>Strip width</translation>
    </message>
    <message>
        <source>Datoteka %1 ne navodi širinu trake. Širina trake u ćelijama:</source>
        <translation>The file %1 gives no strip width. Strip width in cells:</translation>
    </message>
    <message>
        <source>Algoritam se još izvršava. Zatvoriti prozor i prekinuti izvršavanje? Retci završenih iteracija i najbolji dosad nađeni rasporedi iteracija u tijeku ostaju u izlaznoj datoteci.</source>
        <translation>The algorithm is still running. Close the window and stop it? The lines of the finished runs and the best layouts found so far by the runs under way stay in the result file.</translation>
    </message>
    <message>
        <source>Da</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Ne</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Otvori ulaznu datoteku</source>
        <translation>Open input file</translation>
    </message>
    <message>
        <source>Problemi, CSV i tekst skupova za usporedbu (*.tsp *.txt *.csv);;Sve datoteke (*)</source>
        <translation>Input files, CSV and benchmark text (*.tsp *.txt *.csv);;All files (*)</translation>
    </message>
    <message>
        <source>Ulazna datoteka je uspješno učitana.</source>
        <translation>The input file was read.</translation>
    </message>
    <message>
        <source>Datoteka %1 pretvorena je u problem %2 i učitana.</source>
        <translation>The file %1 was converted into the problem %2 and read.</translation>
    </message>
    <message>
        <source>Došlo je do pogreške pri čitanju ulazne datoteke.</source>
        <translation>The input file could not be read.</translation>
    </message>
    <message>
        <source>Pretvorenu datoteku %1 nije moguće zapisati: %2</source>
        <translation>Cannot write the converted file %1: %2</translation>
    </message>
    <message>
        <source>Otvori izlaznu datoteku</source>
        <translation>Open output file</translation>
    </message>
    <message>
        <source>Izlazne datoteke (*.out)</source>
        <translation>Output files (*.out)</translation>
    </message>
    <message>
        <source>Došlo je do pogreške pri čitanju izlazne datoteke.</source>
        <translation>The result file could not be read.</translation>
    </message>
    <message>
        <source>Izlazna datoteka je uspješno učitana.</source>
        <translation>The result file was read.</translation>
    </message>
    <message>
        <source>Algoritam se izvršava.</source>
        <translation>The algorithm is running.</translation>
    </message>
    <message>
        <source>Zaustavljanje: iteracije u tijeku završavaju generaciju i zapisuju najbolji raspored.</source>
        <translation>Stopping: the runs under way finish their generation and write their best layout.</translation>
    </message>
    <message>
        <source>iteracija %1</source>
        <translation>run %1</translation>
    </message>
    <message>
        <source>Novi problem</source>
        <translation>New problem</translation>
    </message>
    <message>
        <source>Spremi problem</source>
        <translation>Save problem</translation>
    </message>
    <message>
        <source>Problemi (*.txt)</source>
        <translation>Problems (*.txt)</translation>
    </message>
    <message>
        <source>Problem nije moguće zapisati u %1: %2</source>
        <translation>Cannot write the problem to %1: %2</translation>
    </message>
    <message>
        <source>Nijedan problem nije učitan.</source>
        <translation>No problem is loaded.</translation>
    </message>
    <message>
        <source>Dijelovi problema %1</source>
        <translation>Pieces of the problem %1</translation>
    </message>
    <message>
        <source>Nema prikazanog rasporeda za izvoz.</source>
        <translation>There is no layout shown to export.</translation>
    </message>
    <message>
        <source>Izvezi raspored</source>
        <translation>Export layout</translation>
    </message>
    <message>
        <source>SVG crtež (*.svg);;PNG slika (*.png);;PDF dokument (*.pdf)</source>
        <translation>SVG drawing (*.svg);;PNG picture (*.png);;PDF document (*.pdf)</translation>
    </message>
    <message>
        <source>Raspored se izvozi kao .svg, .png ili .pdf, a odabrano je %1.</source>
        <translation>A layout is exported as .svg, .png or .pdf, but %1 was chosen.</translation>
    </message>
    <message>
        <source>visina %1, fitness %2%</source>
        <translation>height %1, fitness %2%</translation>
    </message>
    <message>
        <source>Raspored je izvezen u %1.</source>
        <translation>The layout was exported to %1.</translation>
    </message>
    <message>
        <source>Izvezi položaje dijelova</source>
        <translation>Export piece positions</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>Položaji dijelova izvezeni su u %1.</source>
        <translation>The piece positions were exported to %1.</translation>
    </message>
    <message>
        <source>O programu Parquo2D</source>
        <translation>About Parquo2D</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Parquo2D %1&lt;/h3&gt;&lt;p&gt;Slaže pravokutne dijelove na traku zadane širine i traži redoslijed dijelova koji troši najmanje trake.&lt;/p&gt;&lt;p&gt;Izrađen s bibliotekom Qt %2, koja se koristi pod licencom GNU LGPL, verzija 3; više o Qt-u u izborniku Pomoć → O Qt-u.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Parquo2D %1&lt;/h3&gt;&lt;p&gt;Lays rectangular pieces on a strip of fixed width and searches for the order of pieces that wastes least strip.&lt;/p&gt;&lt;p&gt;Built with Qt %2, used under the GNU LGPL, version 3; more about Qt in Help → About Qt.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Datoteku s parametrima nije moguće zapisati.</source>
        <translation>Cannot open parameters file.</translation>
    </message>
    <message>
        <source>redak %1</source>
        <translation>line %1</translation>
    </message>
    <message>
        <source>%1 od %2 iteracija gotovo</source>
        <translation>%1 of %2 runs done</translation>
    </message>
    <message>
        <source>Algoritam još nije pokrenut</source>
        <translation>The algorithm has not run yet</translation>
    </message>
    <message>
        <source>iteracija %1 (generacija %2)</source>
        <translation>run %1 (generation %2)</translation>
    </message>
    <message>
        <source>U tijeku: %1.</source>
        <translation>Under way: %1.</translation>
    </message>
    <message>
        <source>Evaluacija: %1, proteklo vrijeme: %2 s.</source>
        <translation>Evaluations: %1, time taken: %2 s.</translation>
    </message>
    <message>
        <source>Najbolje do sada: fitness %1%, visina %2 (%3); donja granica %4, razlika %5.</source>
        <translation>Best so far: fitness %1%, height %2 (%3); lower bound %4, gap %5.</translation>
    </message>
    <message>
        <source>Najjača donja granica: %1</source>
        <translation>Strongest lower bound: %1</translation>
    </message>
    <message>
        <source>Algoritam se izvršava: %1 od %2 iteracija gotovo.</source>
        <translation>The algorithm is running: %1 of %2 runs done.</translation>
    </message>
    <message>
        <source>Odmah zaustavlja izvršavanje (Esc); najbolji dosad nađeni rasporedi ostaju.</source>
        <translation>Stops the runs at once (Esc); the best layouts found so far stay.</translation>
    </message>
    <message>
        <source>Čita izlaznu datoteku i ponovno slaže njene redoslijede.</source>
        <translation>Reads a result file and lays its orders out again.</translation>
    </message>
</context>
<context>
    <name>parquo::ProblemEditor</name>
    <message>
        <source>Dijelovi problema</source>
        <translation>Pieces of the problem</translation>
    </message>
    <message>
        <source>Duljina koju predstavlja jedna ćelija, na primjer mm; može ostati prazno.</source>
        <translation>The length one cell stands for, for example mm; may stay empty.</translation>
    </message>
    <message>
        <source>Širina trake (ćelija):</source>
        <translation>Strip width (cells):</translation>
    </message>
    <message>
        <source>Jedinica:</source>
        <translation>Unit:</translation>
    </message>
    <message>
        <source>Širina</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Visina</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Količina</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>Jedan redak za svaku vrstu dijela: širina i visina u ćelijama i broj komada.</source>
        <translation>One row for each kind of piece: width and height in cells and the number of copies.</translation>
    </message>
    <message>
        <source>Dodaj redak</source>
        <translation>Add row</translation>
    </message>
    <message>
        <source>Ukloni retke</source>
        <translation>Remove rows</translation>
    </message>
    <message>
        <source>Spremi…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>Odustani</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Širina trake mora biti cijeli broj od 1 naviše, upisano je %1.</source>
        <translation>The strip width must be a whole number from 1 up, found %1.</translation>
    </message>
    <message>
        <source>širina</source>
        <translation>width</translation>
    </message>
    <message>
        <source>visina</source>
        <translation>height</translation>
    </message>
    <message>
        <source>količina</source>
        <translation>quantity</translation>
    </message>
    <message>
        <source>Redak %1, %2: mora biti cijeli broj od 1 naviše, upisano je %3.</source>
        <translation>Row %1, %2: must be a whole number from 1 up, found %3.</translation>
    </message>
    <message>
        <source>Problem nema nijednog dijela: upišite barem jedan redak.</source>
        <translation>The problem has no pieces: fill in at least one row.</translation>
    </message>
    <message>
        <source>Problem nije valjan: %1</source>
        <translation>The problem is not valid: %1</translation>
    </message>
    <message>
        <source>Naziv</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Okretanje</source>
        <translation>Turning</translation>
    </message>
    <message>
        <source>da</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>ne</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Redak %1, %2: mora biti duljina od %3 naviše u cijelim ćelijama od %3, upisano je %4.</source>
        <translation>Row %1, %2: must be a length from %3 up in whole cells of %3, found %4.</translation>
    </message>
</context>
<context>
    <name>parquo::RunTableModel</name>
    <message>
        <source>Iteracija</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Redak</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Fitness</source>
        <translation>Fitness</translation>
    </message>
    <message>
        <source>Visina</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Razlika</source>
        <translation>Gap</translation>
    </message>
    <message>
        <source>Sjeme</source>
        <translation>Seed</translation>
    </message>
    <message>
        <source>Evaluacije</source>
        <translation>Evaluations</translation>
    </message>
    <message>
        <source>Sekunde</source>
        <translation>Seconds</translation>
    </message>
    <message>
        <source>Stanje</source>
        <translation>State</translation>
    </message>
    <message>
        <source>čeka</source>
        <translation>waiting</translation>
    </message>
    <message>
        <source>u tijeku</source>
        <translation>under way</translation>
    </message>
    <message>
        <source>gotova</source>
        <translation>finished</translation>
    </message>
    <message>
        <source>optimalna</source>
        <translation>optimal</translation>
    </message>
    <message>
        <source>zaustavljena</source>
        <translation>stopped</translation>
    </message>
</context>
<context>
    <name>parquo::SettingsForm</name>
    <message>
        <source>Križanje kooperativnog simuliranog kaljenja (Wendt i Koenig 1997): dio prvog roditelja obrne se tako da susjedi budu kao u drugom.</source>
        <translation>Cooperative simulated annealing crossover (Wendt and Koenig 1997): a stretch of the first parent is reversed so that neighbours follow as in the second.</translation>
    </message>
    <message>
        <source>Križanje koje čuva udaljenost (Freisleben i Merz 1996): mjesta na kojima se roditelji slažu ostaju, ostali se dijelovi izmiješaju.</source>
        <translation>Distance preserving crossover (Freisleben and Merz 1996): positions where the parents agree stay, the other pieces are shuffled.</translation>
    </message>
    <message>
        <source>Križanje po redoslijedu (Syswerda 1991): drugi roditelj, s nasumično odabranim dijelovima poredanima kao u prvom.</source>
        <translation>Order-based crossover (Syswerda 1991): the second parent, with randomly chosen pieces ordered as in the first.</translation>
    </message>
    <message>
        <source>Križanje redoslijeda s jednom točkom: prvi roditelj do reza, ostali dijelovi redom kojim stoje u drugom.</source>
        <translation>One-point order crossover: the first parent up to a cut, the other pieces in the order of the second.</translation>
    </message>
    <message>
        <source>Križanje redoslijeda (Davis 1985): odsječak prvog roditelja, ostali dijelovi redom drugog, nastavljajući iza odsječka.</source>
        <translation>Order crossover (Davis 1985): a segment of the first parent, the other pieces in the order of the second, continuing after the segment.</translation>
    </message>
    <message>
        <source>Križanje redoslijeda bez omatanja: odsječak prvog roditelja, ostali dijelovi slijeva redom drugog.</source>
        <translation>Order crossover without wrap-around: a segment of the first parent, the other pieces from the left in the order of the second.</translation>
    </message>
    <message>
        <source>Križanje po položajima (Syswerda 1991): svako mjesto od prvog roditelja s vjerojatnošću 1/2, ostali dijelovi redom drugog.</source>
        <translation>Position-based crossover (Syswerda 1991): each position from the first parent with probability 1/2, the other pieces in the order of the second.</translation>
    </message>
    <message>
        <source>Djelomično preslikano križanje (Goldberg i Lingle 1985): odsječak prvog roditelja, ostalo iz drugog preko preslikavanja odsječka.</source>
        <translation>Partially mapped crossover (Goldberg and Lingle 1985): a segment of the first parent, the rest from the second through the mapping of the segment.</translation>
    </message>
    <message>
        <source>Križanje zamjenom: ista dva dijela zamijene se u kopiji svakog roditelja i ostaje bolja kopija (dvije evaluacije).</source>
        <translation>Swap crossover: the same two pieces are exchanged in a copy of each parent and the better copy stays (two evaluations).</translation>
    </message>
    <message>
        <source>Jednoliko slično križanje (Tate i Smith 1995): mjesta na kojima se roditelji slažu ostaju, ostala od nasumičnog roditelja.</source>
        <translation>Uniform like crossover (Tate and Smith 1995): positions where the parents agree stay, the others come from a random parent.</translation>
    </message>
    <message>
        <source>Jednoliko djelomično preslikano križanje (Cicirello i Smith 2000): trećina mjesta prvog roditelja uskladi se s drugim zamjenama.</source>
        <translation>Uniform partially mapped crossover (Cicirello and Smith 2000): a third of the positions of the first parent are made to agree with the second by exchanges.</translation>
    </message>
    <message>
        <source>Ciklično križanje (Oliver, Smith i Holland 1987): ciklusi položaja naizmjence od jednog i drugog roditelja.</source>
        <translation>Cycle crossover (Oliver, Smith and Holland 1987): cycles of positions from one parent and the other in turn.</translation>
    </message>
    <message>
        <source>Ciklično križanje s jednim ciklusom: jedan ciklus od prvog roditelja, sve ostalo od drugog.</source>
        <translation>Cycle crossover with a single cycle: one cycle from the first parent, all else from the second.</translation>
    </message>
    <message>
        <source>Premještanje: dio s nasumičnog mjesta premjesti se iza ranijeg nasumičnog mjesta.</source>
        <translation>Insertion: the piece at a random position moves to just after an earlier random position.</translation>
    </message>
    <message>
        <source>Obrtanje: nasumični odsječak redoslijeda obrne se.</source>
        <translation>Inversion: a random stretch of the order is reversed.</translation>
    </message>
    <message>
        <source>Zamjena: dijelovi na dva nasumična mjesta zamijene se.</source>
        <translation>Exchange: the pieces at two random positions are swapped.</translation>
    </message>
    <message>
        <source>Broj iteracija mora biti cijeli broj od 0 do %1, upisano je %2.</source>
        <translation>The number of runs must be a whole number from 0 to %1, found %2.</translation>
    </message>
    <message>
        <source>Algoritam %1 nije poznat ovom prozoru; pokreće ga pogon ako ga poznaje.</source>
        <translation>The window does not know the algorithm %1; the engine runs it if it knows it.</translation>
    </message>
    <message>
        <source>Algoritam %1 ne koristi ove operatore; njihove se vjerojatnosti ipak spremaju u datoteku s parametrima.</source>
        <translation>The algorithm %1 does not use these operators; their probabilities are saved in the parameter file all the same.</translation>
    </message>
    <message>
        <source>Vjerojatnosti kojima se bira operator; zbroj bi trebao biti 1.</source>
        <translation>The probabilities an operator is chosen with; they should add up to 1.</translation>
    </message>
    <message>
        <source>Zbroj: —</source>
        <translation>Sum: —</translation>
    </message>
    <message>
        <source>Zbroj: %1</source>
        <translation>Sum: %1</translation>
    </message>
    <message>
        <source>Zbroj: %1 (treba biti 1)</source>
        <translation>Sum: %1 (should be 1)</translation>
    </message>
    <message>
        <source>Veličina populacije mora biti cijeli broj od 1 do 4294967295, upisano je %1.</source>
        <translation>The population size must be a whole number from 1 to 4294967295, found %1.</translation>
    </message>
    <message>
        <source>Vremensko ograničenje mora biti broj sekundi od 0 naviše s decimalnom točkom (0: bez ograničenja), upisano je %1.</source>
        <translation>The time limit must be a number of seconds from 0 up with a decimal point (0: no limit), found %1.</translation>
    </message>
    <message>
        <source>Sjeme mora biti cijeli broj od 0 do 4294967295 (0: novo sjeme za svaku iteraciju), upisano je %1.</source>
        <translation>The seed must be a whole number from 0 to 4294967295 (0: a new seed for every run), found %1.</translation>
    </message>
    <message>
        <source>Vjerojatnost operatora %1 mora biti broj s decimalnom točkom (na primjer 0.25), upisano je %2.</source>
        <translation>The probability of the operator %1 must be a number with a decimal point (for example 0.25), found %2.</translation>
    </message>
    <message>
        <source>Broj jedinki u populaciji (population.size).</source>
        <translation>The number of individuals in the population (population.size).</translation>
    </message>
    <message>
        <source>Broj nezavisnih pokretanja algoritma; svako daje jedan redak izlazne datoteke. Izvode se istodobno na svim jezgrama računala.</source>
        <translation>The number of independent runs of the algorithm; each gives one line of the result file. They run at once on all the cores of the computer.</translation>
    </message>
    <message>
        <source>Najdulje trajanje jedne iteracije u sekundama, s decimalnom točkom (term.seconds); 0 znači bez ograničenja.</source>
        <translation>The longest a run may take, in seconds, with a decimal point (term.seconds); 0 means no limit.</translation>
    </message>
    <message>
        <source>Početni broj generatora slučajnih brojeva (randomizer.seed): iteracija k koristi sjeme + k − 1, pa se može ponoviti; 0 daje svakoj iteraciji novo sjeme.</source>
        <translation>The starting number of the random number generator (randomizer.seed): run k uses the seed + k − 1, so it can be repeated; 0 gives every run a new seed.</translation>
    </message>
    <message>
        <source>Iteracija staje čim dokaže da je raspored optimalan: kad dosegne donju granicu visine, niže se ne može, kad isproba sve redoslijede dijelova ili kad egzaktna pretraga nađe raspored bez gubitka (term.bound).</source>
        <translation>A run stops as soon as it proves its layout optimal: when the layout reaches the lower bound of the height, below which none can go, when it has tried every order of the pieces, or when the exact search finds a layout without waste (term.bound).</translation>
    </message>
</context>
<context>
    <name>parquo::WindowTexts</name>
    <message>
        <source>Došlo je do pogreške pri inicijalizaciji algoritma.</source>
        <translation>The algorithm could not be initialised.</translation>
    </message>
    <message>
        <source>površina</source>
        <translation>area</translation>
    </message>
    <message>
        <source>najviši dio</source>
        <translation>tallest piece</translation>
    </message>
    <message>
        <source>pola širine trake (Martello, Monaci i Vigo)</source>
        <translation>width-half (Martello, Monaci and Vigo)</translation>
    </message>
    <message>
        <source>dualno dopustive funkcije (Fekete i Schepers)</source>
        <translation>dual feasible functions (Fekete and Schepers)</translation>
    </message>
    <message>
        <source>dualno dopustive funkcije (Carlier, Clautiaux i Moukrim)</source>
        <translation>dual feasible functions (Carlier, Clautiaux and Moukrim)</translation>
    </message>
    <message>
        <source>dualno dopustive funkcije na visinama (Fekete i Schepers)</source>
        <translation>dual feasible functions on heights (Fekete and Schepers)</translation>
    </message>
    <message>
        <source>Raspored je optimalan: visok je koliko donja granica.</source>
        <translation>The layout is optimal: it is as low as the lower bound.</translation>
    </message>
    <message>
        <source>Raspored je optimalan: isprobani su svi redoslijedi dijelova.</source>
        <translation>The layout is optimal: every order of the pieces was tried.</translation>
    </message>
    <message>
        <source>Raspored je optimalan: egzaktna pretraga našla je raspored bez gubitka.</source>
        <translation>The layout is optimal: the exact search found a layout without waste.</translation>
    </message>
    <message>
        <source>Raspored je optimalan.</source>
        <translation>The layout is optimal.</translation>
    </message>
</context>
<context>
    <name>parquo_graphics::PolygonView</name>
    <message>
        <source>visina %1</source>
        <translation>height %1</translation>
    </message>
    <message>
        <source>Dio %1, tip %2</source>
        <translation>Piece %1, type %2</translation>
    </message>
    <message>
        <source>Tip %1</source>
        <translation>Type %1</translation>
    </message>
    <message>
        <source>Naziv: %1</source>
        <translation>Name: %1</translation>
    </message>
    <message>
        <source>Veličina: %1</source>
        <translation>Size: %1</translation>
    </message>
    <message>
        <source>Položaj: x %1, y %2</source>
        <translation>Position: x %1, y %2</translation>
    </message>
</context>
</TS>
