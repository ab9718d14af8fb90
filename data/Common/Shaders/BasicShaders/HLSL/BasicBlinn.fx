// BasicBlinn: lit world-space surfaces: ambient, diffuse and a Blinn highlight from one light.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4x4 World : WORLD;
float4x4 ViewInverse : VIEWINVERSE;
float4 Color <string UIName = "Color";> = {1, 1, 1, 1};
float4 Ambient = {0.2, 0.2, 0.2, 1};
float4 LightDirection = {0, 0, 1, 0};
float4 LightColor = {1, 1, 1, 1};
struct VSIn { float3 Pos : POSITION; float3 Normal : NORMAL; };
struct VSOut { float4 Pos : POSITION; float3 Normal : TEXCOORD0; float3 WorldPos : TEXCOORD1; };
VSOut VS(VSIn i) {
  VSOut o;
  o.Pos = mul(float4(i.Pos, 1), WorldViewProj);
  o.Normal = mul(float4(i.Normal, 0), World).xyz;
  o.WorldPos = mul(float4(i.Pos, 1), World).xyz;
  return o;
}
float4 PS(float3 n : TEXCOORD0, float3 p : TEXCOORD1) : COLOR0 {
  float3 N = normalize(n);
  float3 L = -normalize(LightDirection.xyz);
  float3 V = normalize(ViewInverse[3].xyz - p);
  float3 H = normalize(L + V);
  float d = saturate(dot(N, L));
  float s = d > 0 ? pow(saturate(dot(N, H)), 32) : 0;
  return float4(Color.rgb * (Ambient.rgb + LightColor.rgb * d) + LightColor.rgb * s * 0.25, Color.a);
}
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = None; AlphaBlendEnable = false; } }
technique TechniqueWithTransparency < bool IsTransparent = true; > { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZWriteEnable = false; } }
